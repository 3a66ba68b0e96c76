/*
 * Builds a dialog's widgets from its template and joins them to the Dialog that holds the logic.
 * Signals, keys and drops go to the Dialog, which acts back through the window's fields, lists,
 * message boxes, pickers and background reads. Controls are found by id in byId_, or by their
 * template position in controls_. Once EndDialog has set result_, control signals, drops and
 * cancels no longer reach the Dialog. placed_ tells whether the window has a place worth
 * reporting.
 */
#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QMoveEvent>
#include <QProcess>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QUrl>
#include <algorithm>

#include "platform/qt/button_text.h"
#include "platform/qt/name_filters.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/window_icon.h"
#include "tarvoli_version.h"
#include "words/desktop_words.h"
#include "words/dialog_words.h"

namespace tarvoli::qt {
namespace {

// The size is passed along because a string_view need not end in a null character.
QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::WindowFlags FlagsOf(std::uint32_t style)
{
    // CustomizeWindowHint switches off the window type's default title bar hints, so the title and
    // buttons follow from the style bits below alone.
    Qt::WindowFlags flags = (style & kAppWindow) ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if (style & kCaption) {
        flags |= Qt::WindowTitleHint;
    }
    if (style & kSystemMenu) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    if (style & kMinimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    if (style & kMaximizeBox) {
        flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

// The local files of a drag, in its order; empty when it carries none.
std::vector<std::string> LocalFilesOf(const QMimeData* data)
{
    std::vector<std::string> paths;
    if (!data || !data->hasUrls()) {
        return paths;
    }
    for (const QUrl& url : data->urls()) {
        // Web addresses in the same drag are skipped, so the result can be shorter than the drag's
        // list, or empty.
        if (url.isLocalFile()) {
            paths.push_back(QDir::toNativeSeparators(url.toLocalFile()).toStdString());
        }
    }
    return paths;
}

// Key codes as the key rule knows them; 0 for keys it has no name for.
int KeyCodeOf(int qtKey)
{
    // Qt's codes for letters and digits are their ASCII codes, so they pass unchanged: Key_A is 65
    // and Key_0 is 48.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return qtKey;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return qtKey;
    }
    switch (qtKey) {
        case Qt::Key_Backspace:
            return 8;
        // Qt reports Shift+Tab as a key of its own, Backtab; the key rule gets 9 for both.
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return 9;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyEnter;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Home:
            return 36;
        case Qt::Key_Left:
            return 37;
        case Qt::Key_Up:
            return 38;
        case Qt::Key_Right:
            return 39;
        case Qt::Key_Down:
            return 40;
        case Qt::Key_Delete:
            return 46;
        default:
            return 0;
    }
}

}  // namespace

QtWindow::QtWindow(QtPlatform& platform, Dialog& dialog, QWidget* owner)
    : QDialog(owner, FlagsOf(dialog.Template().windowStyle)),
      platform_(platform),
      dialog_(dialog),
      owner_(owner)
{
    Build(dialog.Template());
}

void QtWindow::Build(const DialogTemplate& form)
{
    setWindowTitle(FromUtf8(form.caption));
    setProperty("templateId", form.resourceId);
    if (form.windowStyle & kAppWindow) {
        setWindowIcon(TarvoliIcon());
    }
    const QFont font = DialogFont(form);
    setFont(font);
    // Needed before the first ToPixels below, and kept because resizeEvent works out the same
    // positions again.
    units_ = BaseUnitsOf(font);
    const QFontMetrics metrics(font);

    QWidget* previousTabStop = nullptr;
    QLabel* waitingLabel = nullptr;
    for (const ControlDef& c : form.controls) {
        QWidget* widget = nullptr;
        const QString text = FromUtf8(c.text);
        switch (c.kind) {
            case ControlKind::Edit: {
                auto* edit = new QLineEdit(text, this);
                edit->setFrame((c.style & kBorder) != 0);
                // A long path shows whole when the pointer rests on it.
                connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
                // Set by hand, since the signal tells only of later changes and the first text
                // went in through the constructor.
                edit->setToolTip(text);
                // The id is copied into the handler: the loop's `c` is out of scope by the time a
                // signal comes.
                const int id = c.id;
                connect(edit, &QLineEdit::textChanged, this, [this, id] {
                    // Changes that come after the dialog has ended are not passed on.
                    if (!result_) {
                        dialog_.OnControlChanged(id);
                    }
                });
                widget = edit;
                break;
            }
            case ControlKind::ListBox: {
                auto* list = new QListWidget(this);
                list->setSelectionMode(QAbstractItemView::SingleSelection);
                // Rows stay in the order of the AddListEntry calls, so an index means the same row
                // to SelectListEntry, ListSelection and the Dialog.
                list->setSortingEnabled(false);
                list->setVerticalScrollBarPolicy((c.style & kVScroll) ? Qt::ScrollBarAsNeeded
                                                                      : Qt::ScrollBarAlwaysOff);
                list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                list->setFrameShape((c.style & kBorder) ? QFrame::StyledPanel : QFrame::NoFrame);
                const int id = c.id;
                connect(list, &QListWidget::itemSelectionChanged, this, [this, id] {
                    if (!result_) {
                        dialog_.OnControlChanged(id);
                    }
                });
                widget = list;
                break;
            }
            case ControlKind::PushButton:
            case ControlKind::DefaultPushButton: {
                // A "&" in the text gives the button its access key.
                auto* button = new QPushButton(this);
                const QRect box = ToPixels(units_, c);
                // Four pixels of the width are kept back from the text: a button 80 pixels wide
                // wraps its text at 76.
                button->setText(
                    (c.style & kMultiline) ? WrapButtonText(text, metrics, box.width() - 4) : text);
                button->setDefault(c.kind == ControlKind::DefaultPushButton);
                const int id = c.id;
                connect(button, &QPushButton::clicked, this, [this, id] {
                    if (!result_) {
                        dialog_.OnCommand(id);
                    }
                });
                widget = button;
                break;
            }
            case ControlKind::Label: {
                auto* label = new QLabel(text, this);
                label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
                labels_.push_back(label);
                if (c.style & kVerbatim) {
                    // A page's line may look like markup; it is shown as it stands.
                    label->setTextFormat(Qt::PlainText);
                    label->setWordWrap(true);
                } else {
                    // Only a label without kVerbatim waits for a control to hand its access key
                    // to. When two such labels come in a row, the later one gets the control.
                    waitingLabel = label;
                }
                widget = label;
                break;
            }
        }
        // A label's access key takes the focus to the control that follows it.
        if (waitingLabel && c.kind != ControlKind::Label) {
            waitingLabel->setBuddy(widget);
            waitingLabel = nullptr;
        }
        widget->setGeometry(ToPixels(units_, c));
        widget->setFocusPolicy((c.style & kTabStop) ? Qt::StrongFocus : Qt::NoFocus);
        widget->setProperty("controlId", c.id);
        // A control with kIdStatic gets no entry in byId_, so it cannot be looked up by id. It
        // still takes its place in controls_.
        if (c.id != kIdStatic) {
            widget->setObjectName(QStringLiteral("control-%1").arg(c.id));
            byId_[c.id] = widget;
        }
        // Tab stops are chained in the template's order; controls without the style are passed
        // over.
        if (c.style & kTabStop) {
            if (previousTabStop) {
                setTabOrder(previousTabStop, widget);
            }
            previousTabStop = widget;
        }
        // One entry for each ControlDef, in the same order: resizeEvent pairs the two lists by
        // index.
        controls_.push_back(widget);
    }
    // The search goes down through all levels, so it also reaches the widgets Qt makes inside a
    // control, such as a list's viewport. Keys and drops there then come to eventFilter too. It
    // has to run after the loop, because a widget made later has no filter from here.
    for (QWidget* w : findChildren<QWidget*>()) {
        w->installEventFilter(this);
    }
    installEventFilter(this);
    setAcceptDrops(true);
    programKeys_ = (form.windowStyle & kAppWindow) != 0;
    const QSize size = ClientSize(units_, form);
    // The template's size is the smallest a resizable window can take, and the only size of any
    // other window.
    if (form.windowStyle & kResizable) {
        setMinimumSize(size);
        resize(size);
    } else {
        setFixedSize(size);
    }
}

bool QtWindow::ProgramKey(const QKeyEvent& key)
{
    // Only an application window has these keys, and only until it has a result. False leaves the
    // key to the rest of eventFilter.
    if (!programKeys_ || result_) {
        return false;
    }
    // Ctrl+Q leaves as "終了" does, settings written; F1 shows the version. Neither key is
    // one that the dialog's own key rule looks at.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    // The modifiers are compared whole: Ctrl+Shift+Q does not match and goes on as an ordinary
    // key.
    if (key.key() == Qt::Key_Q && modifiers == Qt::ControlModifier) {
        dialog_.OnCommand(kIdOk);
        return true;
    }
    if (key.key() == Qt::Key_F1 && modifiers == Qt::NoModifier) {
        ShowMessage(std::string(kVersionBoxStart) + TARVOLI_VERSION_TEXT,
                    MessageStyle::OkInformation);
        return true;
    }
    return false;
}

void QtWindow::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // A spontaneous event comes from the window system, not from a move() call in the program.
    // Only such a move, while the window is visible, counts as the user's placing it.
    if (event->spontaneous() && isVisible()) {
        placed_ = true;
    }
}

std::optional<WindowPlace> QtWindow::Place() const
{
    // Without a placing by the user or by MoveTo there is nothing to report, so a position the
    // program chose itself is not taken for a wish.
    if (!placed_) {
        return std::nullopt;
    }
    // The corner is the frame's, which is what move() takes, while width and height leave the
    // frame out, as resize() does. A place read here can therefore go back through MoveTo
    // unchanged.
    const QPoint corner = isVisible() ? frameGeometry().topLeft() : pos();
    return WindowPlace{corner.x(), corner.y(), width(), height()};
}

void QtWindow::MoveTo(const WindowPlace& place)
{
    // Never off every screen: a place of another machine's screens is passed over.
    const QRect wanted(place.x, place.y, place.width, place.height);
    // Touching one screen is enough. With a single screen area 1920 pixels wide from 0, a place
    // whose left edge is at 1900 can still be used; one that starts at 1920 is passed over.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        onScreen = onScreen || screen->availableGeometry().intersects(wanted);
    }
    if (!onScreen) {
        return;
    }
    // A place smaller than the minimum size is widened to it: 300 wide with a minimum of 400 gives
    // 400.
    resize(std::max(place.width, minimumWidth()), std::max(place.height, minimumHeight()));
    move(place.x, place.y);
    // Keeps RunModal from centring the window afterwards, and lets Place() report this position
    // even if the user never moves it.
    placed_ = true;
}

void QtWindow::SetFieldChoices(int controlId, const std::vector<std::string>& choices)
{
    QStringList entries;
    for (const std::string& choice : choices) {
        entries << FromUtf8(choice);
    }
    if (QCompleter* before = Field(controlId)->completer()) {
        before->deleteLater();
    }
    auto* completer = new QCompleter(entries, Field(controlId));
    // The popup lists all the choices, whatever the field holds, and does not narrow them to those
    // that match.
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    Field(controlId)->setCompleter(completer);
    // Once the completer has put the entry into the field.
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this, controlId] {
        if (!result_) {
            dialog_.OnFieldChoice(controlId);
        }
    });
}

void QtWindow::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Resizing by the user counts as placing, as a move does.
    if (event->spontaneous() && isVisible()) {
        placed_ = true;
    }
    const DialogTemplate& form = dialog_.Template();
    const QSize base = ClientSize(units_, form);
    // The growth over the template's size, never negative: with a base 400 pixels wide, a window
    // of 460 gives dx 60, and one of 390 gives 0.
    const int dx = std::max(0, width() - base.width());
    const int dy = std::max(0, height() - base.height());
    // Each box starts from the template, not from the widget's present geometry, so repeated
    // resizing does not add up rounding or drift.
    for (std::size_t i = 0; i < controls_.size(); ++i) {
        const ControlDef& c = form.controls[i];
        const QRect at = ToPixels(units_, c);
        const ControlBox box = Resized({at.x(), at.y(), at.width(), at.height()}, c.style, dx, dy);
        controls_[i]->setGeometry(box.x, box.y, box.width, box.height);
    }
}

QWidget* QtWindow::Control(int controlId) const
{
    const auto it = byId_.find(controlId);
    // Null for an unknown id. EnableControl passes over it, while Field and List assert that the
    // control is there and of their kind.
    return it == byId_.end() ? nullptr : it->second;
}

QWidget* QtWindow::FirstTabStop() const
{
    // controls_ is in template order, so this is the first control the Tab chain starts from.
    // RunModal gives it the focus.
    for (QWidget* w : controls_) {
        if (w->focusPolicy() != Qt::NoFocus) {
            return w;
        }
    }
    return nullptr;
}

QLineEdit* QtWindow::Field(int controlId) const
{
    auto* edit = qobject_cast<QLineEdit*>(Control(controlId));
    // The id must be that of an Edit control. The check is an assertion, which works only in
    // builds that have assertions on.
    Q_ASSERT(edit);
    return edit;
}

QListWidget* QtWindow::List(int controlId) const
{
    auto* list = qobject_cast<QListWidget*>(Control(controlId));
    Q_ASSERT(list);
    return list;
}

std::string QtWindow::FieldText(int controlId) const
{
    // Labels are tried first, so the Dialog reads labels and edit fields through the same call;
    // SetFieldText does likewise.
    if (auto* label = qobject_cast<QLabel*>(Control(controlId))) {
        return label->text().toStdString();
    }
    return Field(controlId)->text().toStdString();
}

void QtWindow::SetFieldText(int controlId, std::string_view text)
{
    if (auto* label = qobject_cast<QLabel*>(Control(controlId))) {
        label->setText(FromUtf8(text));
        return;
    }
    // A text that differs from the present one sets off textChanged, so the Dialog gets
    // OnControlChanged for its own call too, while it has no result.
    Field(controlId)->setText(FromUtf8(text));
}

void QtWindow::ResetList(int controlId)
{
    List(controlId)->clear();
}

void QtWindow::AddListEntry(int controlId, std::string_view text)
{
    List(controlId)->addItem(FromUtf8(text));
}

void QtWindow::SelectListEntry(int controlId, int index)
{
    QListWidget* list = List(controlId);
    // An index outside the list, such as the -1 that ListSelection gives for no selection, clears
    // the selection. In a list of 3 entries, 0 to 2 select a row and 3 clears.
    if (index >= 0 && index < list->count()) {
        list->setCurrentRow(index);
    } else {
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}

int QtWindow::ListSelection(int controlId) const
{
    const QListWidget* list = List(controlId);
    // Asks for the selection and not the current row, because Qt can have a current row that is
    // not selected.
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.front());
}

QtWindow::~QtWindow()
{
    // Covers a window destroyed while a read is still under way; EndDialog cancels it in the
    // ordinary course.
    CancelRead();
}

void QtWindow::StartRead(std::shared_ptr<BackgroundRead> read)
{
    // A window has one read at a time: a new one cancels the one before it.
    CancelRead();
    // Queued on the application, which outlives every window; a call for a window that has
    // gone finds its read cancelled.
    read_ = WorkerRead::Start(std::move(read), [](std::function<void()> call) {
        // The queued call runs later, on the application's thread. With no application left, it is
        // dropped.
        if (QCoreApplication* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        }
    });
}

void QtWindow::CancelRead()
{
    if (read_) {
        read_->Cancel();
        read_.reset();
    }
}

void QtWindow::EnableControl(int controlId, bool enabled)
{
    if (QWidget* control = Control(controlId)) {
        control->setEnabled(enabled);
    }
}

void QtWindow::EndDialog(DialogResult result)
{
    // The first result stands; a second call changes nothing.
    if (result_) {
        return;
    }
    CancelRead();
    // Set before done(), so that whatever closing the window sets off finds the dialog ended and
    // is not passed to it.
    result_ = result;
    done(result == DialogResult::Ok ? QDialog::Accepted : QDialog::Rejected);
}

void QtWindow::reject()
{
    // QDialog calls this for Escape and for the window's close button. The base version is not
    // called, so the window stays open unless OnCancel ends the dialog through EndDialog.
    if (!result_) {
        dialog_.OnCancel();
    }
}

QWidget* QtWindow::MessageOwner()
{
    // A box is centred on its owner; one that is not on screen (closed, or not yet shown)
    // hands its boxes to its own owner, and without one the box goes to the screen's middle.
    if (isVisible() && !result_) {
        return this;
    }
    if (owner_ && owner_->isVisible()) {
        return owner_;
    }
    return nullptr;
}

void QtWindow::CentreOnScreen()
{
    // The owner's screen is preferred, so that a dialog opens where the user is working. On a free
    // area of 1920 by 1080 from the origin, a window of 400 by 300 gets its corner at (760, 390).
    QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    // Moved by hand, Qt leaves the place alone when the window is shown.
    move(screen->availableGeometry().center() - rect().center());
}

MessageChoice QtWindow::ShowMessage(std::string_view text, MessageStyle style)
{
    QMessageBox box(MessageOwner());
    box.setWindowTitle(QStringLiteral("Tarvoli"));
    box.setText(FromUtf8(text));
    // Plain text, so that characters in a message that look like markup are shown as they stand.
    box.setTextFormat(Qt::PlainText);
    const bool yesNoCancel = style == MessageStyle::PickUpdateCancelWarning;
    const bool question = style == MessageStyle::YesNoQuestion;
    // Covers the three-button style too, so that style has to be tested before the plain `yesNo`
    // branch below, or it would lose its third button.
    const bool yesNo = style == MessageStyle::YesNoWarning || question || yesNoCancel;
    // `ok` is the affirmative button whatever its label: yes, update anyway, retry or OK. Clicking
    // it gives MessageChoice::Ok.
    QPushButton* ok =
        box.addButton(FromUtf8(yesNo ? kYesButton : kOkButton),
                      yesNo && !question ? QMessageBox::YesRole : QMessageBox::AcceptRole);
    QPushButton* cancel = nullptr;
    QPushButton* no = nullptr;
    if (yesNoCancel) {
        box.setIcon(QMessageBox::Warning);
        // Verbs, with access keys: はい and いいえ would answer a question that is not asked.
        ok->setText(FromUtf8(kUpdateAnywayButton));
        no = box.addButton(FromUtf8(kPickNextPagesButton), QMessageBox::NoRole);
        cancel = box.addButton(FromUtf8(kGapCancelButton), QMessageBox::RejectRole);
        // Escape and the box's close button count as this button, so leaving the box does not
        // choose an update.
        box.setEscapeButton(cancel);
    } else if (style == MessageStyle::RetryCancelWarning) {
        box.setIcon(QMessageBox::Warning);
        ok->setText(FromUtf8(kRetryButton));
        cancel = box.addButton(FromUtf8(kCancelButton), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else if (style == MessageStyle::OkCancelInformation) {
        box.setIcon(QMessageBox::Information);
        cancel = box.addButton(FromUtf8(kCancelButton), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else if (yesNo) {
        box.setIcon(question ? QMessageBox::Question : QMessageBox::Warning);
        cancel = box.addButton(FromUtf8(kNoButton), QMessageBox::RejectRole);
        box.setEscapeButton(cancel);
    } else {
        if (style == MessageStyle::OkWarning) {
            box.setIcon(QMessageBox::Warning);
        } else if (style == MessageStyle::OkInformation) {
            box.setIcon(QMessageBox::Information);
        } else if (style == MessageStyle::OkError) {
            box.setIcon(QMessageBox::Critical);
        }
        // With a single button, closing the box is the same answer as pressing it.
        box.setEscapeButton(ok);
    }
    // The default answer has to be one the style has a button for: `no` exists only in the
    // three-button style, and `cancel` is null in a box with OK alone.
    const MessageChoice safe = DefaultChoice(style);
    box.setDefaultButton(safe == MessageChoice::No       ? no
                         : safe == MessageChoice::Cancel ? cancel
                                                         : ok);
    box.exec();
    if (no && box.clickedButton() == no) {
        return MessageChoice::No;
    }
    // The pointer is tested first because `cancel` is null for a style without that button, and a
    // null clickedButton() would otherwise equal it. What is neither No nor Cancel is Ok.
    return (cancel && box.clickedButton() == cancel) ? MessageChoice::Cancel : MessageChoice::Ok;
}

std::optional<std::string> QtWindow::PickFile(const PickRequest& request)
{
    const bool save = request.mode == PickMode::NewFile;
    const std::optional<QStringList> picked =
        RunPicker(request, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!picked) {
        return std::nullopt;
    }
    // front() is sound here because RunPicker gives nullopt rather than an empty list.
    return picked->front().toStdString();
}

std::optional<std::vector<std::string>> QtWindow::PickFiles(const PickRequest& request)
{
    const std::optional<QStringList> picked = RunPicker(request, QFileDialog::ExistingFiles);
    if (!picked) {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    for (const QString& path : *picked) {
        paths.push_back(path.toStdString());
    }
    return paths;
}

std::optional<QStringList> QtWindow::RunPicker(const PickRequest& request,
                                               QFileDialog::FileMode mode)
{
    // Only PickFile's save request asks for AnyFile, so the mode alone tells saving from opening.
    const bool save = mode == QFileDialog::AnyFile;
    QFileDialog picker(this, FromUtf8(save ? kSavePickerCaption : kOpenPickerCaption));
    // A save picker asks before a file that is there is chosen.
    picker.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    picker.setFileMode(mode);
    // NameFiltersOf adds the patterns after the filter's own text, which may name them already.
    // With details hidden, "Profiles(*.tvl) (*.tvl)" shows as "Profiles(*.tvl)".
    picker.setOption(QFileDialog::HideNameFilterDetails);
    if (!request.initialFolder.empty()) {
        const QString folder = FromUtf8(request.initialFolder);
        // A folder that is not there (a remembered one from another machine) is passed
        // over, and the picker starts where it would by itself.
        if (QFileInfo(folder).isDir()) {
            picker.setDirectory(folder);
        }
    }
    if (request.content == PickContent::HtmlPages) {
        const QString all = FromUtf8(kAllFilesFilter);
        // The filters for pages are shown with their patterns, so the option set above is taken
        // back.
        picker.setOption(QFileDialog::HideNameFilterDetails, false);
        picker.setNameFilters({FromUtf8(kHtmlFilesFilter), all});
        // A saved page may be named anything: nothing is hidden until the user asks.
        picker.selectNameFilter(all);
    } else if (!request.filter.empty()) {
        picker.setNameFilters(NameFiltersOf(request.filter));
    }
    if (!request.defaultExtension.empty()) {
        // Added by the picker to a name typed without an extension.
        picker.setDefaultSuffix(FromUtf8(request.defaultExtension));
    }
    const QString name = FromUtf8(request.initialName);
    // A wildcard name only repeats the first filter, which is already chosen.
    if (!name.isEmpty() && !name.contains(u'*') && !name.contains(u'?')) {
        picker.selectFile(name);
    }

    // An accepted picker with no file counts as cancelled, which keeps the list returned below
    // from being empty.
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    QStringList paths;
    for (const QString& file : picker.selectedFiles()) {
        // Made absolute before the working folder changes on the next step, since a relative path
        // would then mean another file.
        paths << QFileInfo(file).absoluteFilePath();
    }
    // This moves the working folder of the whole process, so relative paths used afterwards start
    // from the first picked file's folder.
    QDir::setCurrent(QFileInfo(paths.front()).absolutePath());
    return paths;
}

OpenOutcome QtWindow::OpenWithRegisteredProgram(const std::string& path)
{
    const QString file = FromUtf8(path);
    // Checked before the refusal for root, so a missing file is reported as missing there too.
    // Started, further down, says only that the opener ran, not that it found a program for the
    // file.
    if (!QFileInfo::exists(file)) {
        return OpenOutcome::NoSuchFile;
    }
    if (platform_.refusesOpener()) {
        return OpenOutcome::OpenerDidNotStart;
    }
    // Detached: the window goes on taking input while the opener looks for a program, and
    // no key waits in the queue for an update the user did not mean to start.
    return QProcess::startDetached(platform_.opener(), {file}) ? OpenOutcome::Started
                                                               : OpenOutcome::OpenerDidNotStart;
}

bool QtWindow::DropEvent(QObject* watched, QEvent* event)
{
    // Drag enter and drag move events derive from QDropEvent, so one cast serves the three types
    // eventFilter sends here.
    auto* drag = static_cast<QDropEvent*>(event);
    const std::vector<std::string> paths = LocalFilesOf(drag->mimeData());
    // False leaves the event to Qt's own handling, so a drag of plain text can still go into a
    // field.
    if (paths.empty() || result_) {
        return false;
    }
    // Taken here, so that a field never gets the files' addresses as text.
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    // Enter and move are only accepted, which lets the drop follow; the Dialog hears of the files
    // once, at the drop.
    if (event->type() == QEvent::Drop) {
        // Files dropped anywhere but on an edit field are reported under kIdStatic, so the Dialog
        // can tell a chosen field from the rest of the window.
        auto* edit = qobject_cast<QLineEdit*>(watched);
        dialog_.OnDropFiles(edit ? edit->property("controlId").toInt() : kIdStatic, paths);
    }
    return true;
}

bool QtWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
        event->type() == QEvent::Drop) {
        return DropEvent(watched, event);
    }
    // While a key is being sent on below, it passes through this filter again, at the control and
    // then at its parents. The flag lets it through there without asking the key rule a second
    // time.
    if (event->type() != QEvent::KeyPress || forwardingKey_) {
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    // The program's keys come before the key rule, so the Dialog does not see Ctrl+Q or F1 as keys
    // in an application window.
    if (ProgramKey(*key)) {
        return true;
    }
    // A swallowed key reaches no widget. Keys without a code are still put to the rule, as 0.
    if (dialog_.PreTranslateMessage(KeyCodeOf(key->key())) == KeyRoute::Swallow) {
        return true;
    }
    // Hand the key on ourselves, so that the key rule sees it once even when it travels up
    // from a control to the window.
    forwardingKey_ = true;
    QCoreApplication::sendEvent(watched, event);
    forwardingKey_ = false;
    // It has been to every widget that it would go to; it goes no further up.
    event->accept();
    return true;
}

}  // namespace tarvoli::qt
