// The Qt backend for real: the program's windows, headless, driven by keys and clicks.

#include "platform/qt/qt_window.h"

#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUrl>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>

#include "app/dialog_templates.h"
#include "app/tarvoli_app.h"
#include "gap_board.h"
#include "modal_driver.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_translations.h"
#include "system/system_file_system.h"
#include "tarvoli_version.h"
#include "words/desktop_words.h"
#include "words/dialog_words.h"
#include "words/filled.h"

using tarvoli::qt::QtPlatform;
using tarvoli::qt::QtWindow;
using tarvoli::qt::testing::ModalDriver;
using tarvoli::qt::testing::Soon;

namespace {

// Reads in binary mode, so that the "\r\n" line ends which the tests compare byte for byte come
// through unchanged. A file that cannot be opened gives "<missing>" and not an empty string, so a
// comparison that fails shows a file that is absent apart from one that is there but empty.
std::string Bytes(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    if (!in) {
        return "<missing>";
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held and adds no line end of its own. The folder has to exist
// already, since the stream creates files but not folders; tests that use a subfolder call mkpath
// first.
void Write(const QString& path, const std::string& bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

// TARVOLI_TEST_DATA has to be a string literal: the compiler joins it to the literal that follows
// it. The same example files serve both as input, written into the test's folders, and as the
// expected result after a run.
std::string WorkedExample(const char* name)
{
    return Bytes(QStringLiteral(TARVOLI_TEST_DATA "/worked_example/") + QString::fromUtf8(name));
}

// Passes the length along, because a string_view need not end in a zero byte. The program's words
// and dialog templates are held as UTF-8, and this makes them comparable with what the widgets
// return.
QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Tells a step whether the modal window on top is the one it waits for. A message box, a file
// picker, a null pointer or a QtWindow made from another template all give nullptr, and the step
// then reports that its turn has not come.
QtWindow* WindowOf(QWidget* modal, int templateId)
{
    auto* window = qobject_cast<QtWindow*>(modal);
    if (window && window->property("templateId").toInt() == templateId) {
        return window;
    }
    return nullptr;
}

// Callers use the result without checking it, because qFatal ends the whole test program when the
// id is unknown or the control is of another class. That suits a mistake in the test or the
// template better than a crash further on.
template <class T>
T* ControlOf(QtWindow* window, int id)
{
    T* control = qobject_cast<T*>(window->Control(id));
    if (!control) {
        qFatal("control %d is missing or of another kind", id);
    }
    return control;
}

// Values copied out of a message box while it is open. The tests look at them after RunProgram has
// returned, when the box itself is gone, so nothing here may point back to a widget.
struct SeenMessage {
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
    bool ownerVisible;  // whether the window that asked was still on screen
    bool overMain;      // it stands over the main window
    QPoint centre;
    QPoint parentCentre;  // of the window it stands over, or of the screen
    // This and the escape button stay empty when the box has none set, so a comparison with a
    // label also proves that there is such a button.
    QString defaultButton = {};
    QString escapeButton = {};
};

// The centre of the area left free by panels and task bars, not of the whole screen. Positions are
// compared with it when a window has no parent to stand over.
QPoint ScreenCentre()
{
    return QGuiApplication::primaryScreen()->availableGeometry().center();
}

// Centred, give or take the rounding of odd sizes.
bool Near(QPoint a, QPoint b)
{
    // manhattanLength adds the two distances: points apart by (1, 1) give 2 and pass, points apart
    // by (2, 1) give 3 and fail.
    return (a - b).manhattanLength() <= 2;
}

// The window is placed before its frame is known: centred give or take that frame.
bool CentredOnScreen(const QWidget* w)
{
    // The difference of the two sizes is what the frame adds on both sides together. If it adds 10
    // across and 30 down, the centre may be off by up to 11 and 31 pixels; without a frame only 1
    // pixel is allowed each way.
    const QSize frame = w->frameGeometry().size() - w->geometry().size();
    const QPoint off = w->frameGeometry().center() - ScreenCentre();
    return std::abs(off.x()) <= frame.width() + 1 && std::abs(off.y()) <= frame.height() + 1;
}

// The system's files, but the reads of one file wait, as on a share that has stalled,
// until the test releases them.
class StalledFileSystem : public tarvoli::FileSystem {
public:
    // The path is compared as plain text in OpenRead, so it has to be spelled just as the program
    // will ask for it. The tests therefore type the same full File(...) path into the field that
    // they give here.
    explicit StalledFileSystem(std::string stalled) : stalled_(std::move(stalled)) {}

    std::unique_ptr<tarvoli::File> OpenRead(const std::string& path) override
    {
        // The real file is opened first, so a path that is missing gives null at once, as it would
        // without the stall. Opening does not wait either: it is the reads through the wrapper
        // that do.
        auto file = real_->OpenRead(path);
        if (!file || path != stalled_) {
            return file;
        }
        return std::make_unique<File>(std::move(file), state_);
    }
    // From here on the calls go straight to the real file system. Replacement files, locks and
    // temporary folders work as usual while the one page stands still, so a test sees the effect
    // of the slow read and of nothing else.
    std::unique_ptr<tarvoli::ReplacementFile> CreateReplacement(const std::string& path) override
    {
        return real_->CreateReplacement(path);
    }
    std::unique_ptr<tarvoli::ReplacementFile> CreateCopy(const std::string& path,
                                                         const std::string& original) override
    {
        return real_->CreateCopy(path, original);
    }
    bool SameFile(const std::string& a, const std::string& b) override
    {
        return real_->SameFile(a, b);
    }
    tarvoli::LockAttempt LockForUpdate(const std::string& path,
                                       std::chrono::milliseconds wait) override
    {
        return real_->LockForUpdate(path, wait);
    }
    void RemoveStaleReplacements(const std::string& path) override
    {
        real_->RemoveStaleReplacements(path);
    }
    bool IsPseudoFile(const std::string& path) override { return real_->IsPseudoFile(path); }
    std::string MakeTemporaryFolder() override { return real_->MakeTemporaryFolder(); }
    bool RemoveFile(const std::string& path) override { return real_->RemoveFile(path); }

    bool Waiting() const { return Waiters() > 0; }
    // How many reads wait: a reading left behind by キャンセル still does.
    int Waiters() const
    {
        // The readers change the count on other threads, hence the lock. It cannot block for the
        // length of a stall, because a reader waiting on the condition variable has given the
        // mutex up.
        const std::lock_guard<std::mutex> hold(state_->mutex);
        return state_->waiting;
    }
    void Release()
    {
        {
            // The flag is set under the mutex, so that a reader which has just found it false, but
            // is not asleep yet, cannot miss the wake-up. The inner block ends before notify_all,
            // so the woken readers do not run into a lock still held here.
            const std::lock_guard<std::mutex> hold(state_->mutex);
            state_->released = true;
        }
        state_->changed.notify_all();
    }

private:
    // Shared with the files, which a reader left behind may hold longer than the test.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        int waiting = 0;
        // Goes from false to true once and stays there: reads that start after Release() pass
        // without waiting.
        bool released = false;
    };
    class File : public tarvoli::File {
    public:
        // Owns the real file but only shares the state, so the mutex and the condition variable
        // live until the last reader lets go, even if the StalledFileSystem has been destroyed by
        // then.
        File(std::unique_ptr<tarvoli::File> file, std::shared_ptr<State> state)
            : file_(std::move(file)), state_(std::move(state))
        {
        }
        std::int64_t Read(char* data, std::size_t size) override
        {
            // One lock covers the count, the wait and the real read. The count goes up before the
            // wait, so that a test can see the reader arrive, and wait() checks the flag itself,
            // so a stray wake-up does not let the read through.
            std::unique_lock<std::mutex> hold(state_->mutex);
            ++state_->waiting;
            state_->changed.wait(hold, [this] { return state_->released; });
            --state_->waiting;
            // The mutex is still held during the real read. Released readers therefore run one
            // after the other, and Waiters() cannot report 0 until the last of the waiting reads
            // has got its data.
            return file_->Read(data, size);
        }
        bool Write(const char* data, std::size_t size) override { return file_->Write(data, size); }
        bool Seek(std::int64_t offset) override { return file_->Seek(offset); }
        bool Truncate(std::int64_t size) override { return file_->Truncate(size); }
        bool Sync() override { return file_->Sync(); }
        bool Close() override { return file_->Close(); }
        bool Describe(tarvoli::FileState& state) override { return file_->Describe(state); }

    private:
        std::unique_ptr<tarvoli::File> file_;
        std::shared_ptr<State> state_;
    };

    std::unique_ptr<tarvoli::FileSystem> real_ = tarvoli::MakeSystemFileSystem();
    std::string stalled_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace

// Each test has three parts. It writes files and queues steps on the driver; RunProgram then runs
// the program, and the steps act on whichever modal window is on top; last, the collected
// messages, the files and the settings are compared. The queue is a script, so the order of the
// OnMain, OnBaseLog, OnMessage and OnPicker calls is the order in which the windows must appear.
// The step functions capture locals by reference in places, which works because RunProgram returns
// before those locals go.
class QtWindowTest : public QObject {
    Q_OBJECT

private:
    // Plays the part of the folder the program is installed in: the platform is given the path of
    // a "tarvoli" in it, and bbs.tvl and tarvoli.ini are looked for beside that. Keeping it apart
    // from files_ lets a test show which of the two folders a file landed in.
    QTemporaryDir program_;
    QTemporaryDir files_;
    // Read by RunProgram at the time it runs, so a test that needs another opener replaces it
    // beforehand. init() puts the usual one back for the next test.
    std::unique_ptr<QtPlatform> platform_;
    std::unique_ptr<ModalDriver> driver_;
    // In the order in which the boxes came up. OnMessage fills it and init() empties it; two runs
    // within one test would add to the same list.
    std::vector<SeenMessage> messages_;
    // QPointer turns null by itself when its window is destroyed. OnMessage and the tests rely on
    // that to tell a dialog that is gone from one that is merely hidden.
    QPointer<QtWindow> main_;
    QPointer<QtWindow> baseLog_;

    QString ProgramFile(const char* name) const
    {
        return program_.filePath(QString::fromUtf8(name));
    }
    QString File(const char* name) const { return files_.filePath(QString::fromUtf8(name)); }

    // Runs the program as a user starts it; the driver's steps act while it runs.
    void RunProgram(tarvoli::FileSystem* through = nullptr)
    {
        // The program is built anew for each call, so a test may call this twice to act out a
        // restart: what carries over is on disk or in platform_. A file system given as `through`
        // is only borrowed and has to outlive the call.
        auto system = tarvoli::MakeSystemFileSystem();
        tarvoli::FileSystem* fs = through != nullptr ? through : system.get();
        tarvoli::CTarvoliApp app(*platform_, *fs);
        // InitInstance runs the windows through to the last one closing, and false is what it
        // gives after a normal end. The driver is asked afterwards because the program may also
        // end with steps left over, and stuckAt() names the one that never got its window.
        QVERIFY(!app.InitInstance());
        QVERIFY2(driver_->Finished(), qPrintable("stuck at: " + driver_->stuckAt()));
    }

    void OnMain(const QString& label, const std::function<void(QtWindow*)>& act,
                const std::function<bool(QtWindow*)>& ready = {})
    {
        // Returning false leaves the step in place, to be tried again; returning true uses it up.
        // `act` and `ready` are captured by value, as the step runs long after this function has
        // returned. `ready` is asked before anything is touched, so a step held back leaves no
        // trace in the window.
        driver_->Add(label, [this, act, ready](QWidget* modal) {
            QtWindow* w = WindowOf(modal, tarvoli::kMainDialogResourceId);
            if (!w || (ready && !ready(w))) {
                return false;
            }
            // Remembered before `act` runs, because what the step does may bring up a message box,
            // and OnMessage compares that box's parent with this window.
            main_ = w;
            act(w);
            return true;
        });
    }
    // `ready`, when given, holds the step back until the window shows what it waits for.
    void OnBaseLog(const QString& label, const std::function<void(QtWindow*)>& act,
                   const std::function<bool(QtWindow*)>& ready = {})
    {
        driver_->Add(label, [this, act, ready](QWidget* modal) {
            QtWindow* w = WindowOf(modal, tarvoli::kBaseLogDialogResourceId);
            if (!w || (ready && !ready(w))) {
                return false;
            }
            // Stays set until the dialog is destroyed. A test in which no step saw the dialog
            // finds it null, which is how a dialog that was never shown can be told.
            baseLog_ = w;
            act(w);
            return true;
        });
    }
    // Reads the message box on top and closes it with the button named `answer`.
    void OnMessage(const QString& answer = QStringLiteral("OK"))
    {
        driver_->Add("message box", [this, answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box) {
                return false;
            }
            // A box without a parent is placed on the screen, so the screen's centre then takes
            // the place of the parent's and the same comparison serves both cases.
            QWidget* parent = box->parentWidget();
            SeenMessage seen{box->text(),
                             box->icon(),
                             {},
                             false,
                             parent && parent == main_.data(),
                             box->frameGeometry().center(),
                             parent ? parent->frameGeometry().center() : ScreenCentre()};
            for (QAbstractButton* b : box->buttons()) {
                seen.buttons << b->text();
            }
            // While the base-log dialog exists, its own visibility counts, even if it is hidden
            // and the main window is in plain view. The main window is asked only when there is no
            // such dialog. That lets a test prove that an outcome was reported after the dialog
            // had left the screen.
            seen.ownerVisible = baseLog_ ? baseLog_->isVisible() : (main_ && main_->isVisible());
            if (box->defaultButton()) {
                seen.defaultButton = box->defaultButton()->text();
            }
            if (box->escapeButton()) {
                seen.escapeButton = box->escapeButton()->text();
            }
            // Stored before the click is arranged, so the record is complete by the time the box
            // closes and the program goes on.
            messages_.push_back(seen);
            for (QAbstractButton* b : box->buttons()) {
                // The label has to match in full, with the access key's ampersand if the button
                // has one, as in 次のページを選ぶ(&N). The click is put off with Soon, so that this step
                // is finished and marked as done before the box closes and the next window comes
                // up.
                if (b->text() == answer) {
                    Soon([b] { QTest::mouseClick(b, Qt::LeftButton); });
                    return true;
                }
            }
            // The step is called just "message box" whatever it waits for, so the warning gives
            // the label that was looked for in vain.
            qWarning("no button %s", qPrintable(answer));
            return false;
        });
    }
    // Waits for any file picker. The callback checks how the picker is set up and also has to end
    // it, by Choose or by reject(), since the program stands still until the picker closes.
    void OnPicker(const std::function<void(QFileDialog*)>& act)
    {
        driver_->Add("file picker", [act](QWidget* modal) {
            auto* picker = qobject_cast<QFileDialog*>(modal);
            if (!picker) {
                return false;
            }
            act(picker);
            return true;
        });
    }
    // Types the full path into the picker's name field and confirms, as a user does.
    static void Choose(QFileDialog* picker, const QString& path)
    {
        Soon([picker, path] {
            // "fileNameEdit" is the object name inside Qt's own file dialog. A picker drawn by the
            // desktop has no such child, and the check then stops here instead of using a null
            // pointer.
            auto* name = picker->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            name->setText(path);
            // QFileDialog makes accept() protected while QDialog has it public, hence the cast.
            // The call is virtual, so the picker's own version still runs, with its check of the
            // name and its question about replacing a file.
            static_cast<QDialog*>(picker)->accept();
        });
    }
    static void Click(QtWindow* w, int id)
    {
        // The button is looked up now, so a wrong id fails inside the step that names it. The
        // click comes later: a button that opens a modal window does not return from its click
        // until that window closes, and the driver could not go on to the next step meanwhile.
        QPushButton* button = ControlOf<QPushButton>(w, id);
        Soon([button] { QTest::mouseClick(button, Qt::LeftButton); });
    }
    static void Key(QWidget* target, Qt::Key key)
    {
        // The target may be destroyed between this call and the moment the key is sent, for
        // example with its window, so it is held by a QPointer and the key is dropped in that
        // case.
        QPointer<QWidget> guarded(target);
        Soon([guarded, key] {
            if (guarded) {
                QTest::keyClick(guarded.data(), key);
            }
        });
    }
    static void Type(QtWindow* w, int id, const QString& text)
    {
        // Types at once, not through Soon, so the next line of a step may already read the result.
        // The text goes in as key presses because a line edit reports typing differently from
        // setText(), and the program may act on the one and not on the other.
        QLineEdit* edit = ControlOf<QLineEdit>(w, id);
        edit->clear();
        QTest::keyClicks(edit, text);
    }
    QStringList MessageTexts() const
    {
        QStringList texts;
        for (const SeenMessage& m : messages_) {
            texts << m.text;
        }
        return texts;
    }

    // Every control where the dialog-unit table puts it, in the dialog font's units.
    static void CheckLayout(QtWindow* w, const tarvoli::DialogTemplate& form)
    {
        // Two families are accepted, because the font the template names need not be installed.
        // The sizes below are worked out from the font the window really has, so the same check
        // holds for either.
        const QFont& font = w->font();
        QVERIFY(font.family() == QStringLiteral("IPAPGothic") ||
                font.family() == Text(form.fontName));
        QCOMPARE(font.pointSize(), 9);
        const QFontMetrics metrics(font);
        const int letters = metrics.horizontalAdvance(
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        // The 52 letters divided by 26 give twice the average width, and adding 1 before halving
        // rounds it. With letters = 312 and a height of 12, ux = (12 + 1) / 2 = 6 and uy = 12. A
        // width of 50 units is then (300 + 2) / 4 = 75 pixels and a height of 14 units is (168 +
        // 4) / 8 = 21.
        const int ux = (letters / 26 + 1) / 2;
        const int uy = metrics.height();
        const auto px = [&](int v) { return (v * ux + 2) / 4; };
        const auto py = [&](int v) { return (v * uy + 4) / 8; };

        QCOMPARE(w->windowTitle(), Text(form.caption));
        QCOMPARE(w->size(), QSize(px(form.width), py(form.height)));
        // Resizable, but never smaller than the form.
        QCOMPARE(w->minimumSize(), w->size());
        QVERIFY(w->maximumSize().width() > w->size().width());
        // Both sides are turned into bool because the window flag and the style bit are different
        // numbers; what has to agree is whether each is set.
        QCOMPARE(bool(w->windowFlags() & Qt::WindowMaximizeButtonHint),
                 bool(form.windowStyle & tarvoli::kMaximizeBox));
        QCOMPARE(bool(w->windowFlags() & Qt::WindowMinimizeButtonHint),
                 bool(form.windowStyle & tarvoli::kMinimizeBox));
        QVERIFY(w->windowFlags() & Qt::WindowCloseButtonHint);

        // Comes before the loop, since the loop uses one index for both lists. A QCOMPARE that
        // fails leaves the function, so controls()[i] cannot run past the end.
        QCOMPARE(w->controls().size(), form.controls.size());
        std::vector<QWidget*> tabStops;
        for (std::size_t i = 0; i < form.controls.size(); ++i) {
            const tarvoli::ControlDef& c = form.controls[i];
            QWidget* control = w->controls()[i];
            const QRect expected(px(c.x), py(c.y), px(c.width), py(c.height));
            QVERIFY2(control->geometry() == expected,
                     qPrintable(QStringLiteral("control %1 (%2)").arg(c.id).arg(Text(c.text))));
            const QString text = Text(c.text);
            switch (c.kind) {
                case tarvoli::ControlKind::Edit:
                    QVERIFY(qobject_cast<QLineEdit*>(control));
                    break;
                case tarvoli::ControlKind::ListBox:
                    QVERIFY(qobject_cast<QListWidget*>(control));
                    break;
                case tarvoli::ControlKind::Label: {
                    // A label without kVerbatim has to be followed by the control it names: its
                    // buddy is expected at index i + 1. Such a label can therefore not be the last
                    // control of a template.
                    auto* label = qobject_cast<QLabel*>(control);
                    QCOMPARE(label->text(), text);
                    // Its access key leads to the control after it; a text from files has none.
                    QCOMPARE(label->buddy(),
                             (c.style & tarvoli::kVerbatim) ? nullptr : w->controls()[i + 1]);
                    QVERIFY2(
                        metrics.horizontalAdvance(QString(text).remove(u'&')) <= control->width(),
                        qPrintable(text));
                    break;
                }
                case tarvoli::ControlKind::PushButton:
                case tarvoli::ControlKind::DefaultPushButton: {
                    auto* button = qobject_cast<QPushButton*>(control);
                    QVERIFY(button);
                    // One line, with room for it.
                    QCOMPARE(button->text(), text);
                    QVERIFY(!text.contains(u'\n'));
                    // The ampersand marks the access key and takes up no width, so it is removed
                    // before measuring. The 8 pixels leave some room beside the text for the
                    // button's edges.
                    QVERIFY2(metrics.horizontalAdvance(QString(text).remove(u'&')) + 8 <=
                                 control->width(),
                             qPrintable(text));
                    QCOMPARE(button->isDefault(),
                             c.kind == tarvoli::ControlKind::DefaultPushButton);
                    break;
                }
            }
            QCOMPARE(control->focusPolicy() != Qt::NoFocus, bool(c.style & tarvoli::kTabStop));
            if (c.style & tarvoli::kTabStop) {
                tabStops.push_back(control);
            }
        }
        // Tab goes through the tab stops in template order and back to the first.
        std::vector<QWidget*> chain;
        // Needs at least one tab stop in the form, as front() of an empty vector is undefined.
        // Both dialogs that are checked here have several.
        QWidget* at = tabStops.front();
        // Qt's focus chain runs in a ring through all the widgets, labels among them, so those
        // that are not tab stops are passed over. The size test ends the walk if the ring does not
        // lead back to the first one.
        do {
            if (std::find(tabStops.begin(), tabStops.end(), at) != tabStops.end()) {
                chain.push_back(at);
            }
            at = at->nextInFocusChain();
        } while (at != tabStops.front() && chain.size() <= tabStops.size());
        QVERIFY(chain == tabStops);

        // Access keys: one on every label and button, none twice in a window.
        QSet<QChar> keys;
        for (const tarvoli::ControlDef& c : form.controls) {
            // Edits and lists are left out because they have no text of their own to carry a key:
            // they are reached through the label before them. Labels with kVerbatim show text as
            // it stands, where an ampersand is just an ampersand.
            if ((c.kind == tarvoli::ControlKind::Label && !(c.style & tarvoli::kVerbatim)) ||
                c.kind == tarvoli::ControlKind::PushButton ||
                c.kind == tarvoli::ControlKind::DefaultPushButton) {
                const QString text = Text(c.text);
                const qsizetype amp = text.indexOf(u'&');
                QVERIFY2(amp >= 0 && amp + 1 < text.size(), qPrintable(text));
                // Upper case, because Alt with a letter does not tell "&a" from "&A": the two
                // would clash in one window.
                const QChar key = text[amp + 1].toUpper();
                QVERIFY2(!keys.contains(key), qPrintable(text));
                keys.insert(key);
            }
        }
    }

    // Tab goes from each field to its buttons before the next field.
    static std::vector<int> TabOrder(QtWindow* w)
    {
        // Reads the order off the window itself, starting from its first tab stop, and gives
        // control ids that can be compared with a plain list. Widgets without a controlId are
        // passed over. A disabled button still counts, as the focus policy is what is asked. The
        // limit of 50 stops the walk if the ring misses its start.
        std::vector<int> ids;
        QWidget* first = w->FirstTabStop();
        QWidget* at = first;
        do {
            if (at->focusPolicy() != Qt::NoFocus && at->property("controlId").isValid()) {
                ids.push_back(at->property("controlId").toInt());
            }
            at = at->nextInFocusChain();
        } while (at != first && ids.size() < 50);
        return ids;
    }

    // Drags `paths` over `target` and drops them there, as a file manager does.
    static void Drop(QWidget* target, const QStringList& paths)
    {
        // Both events are sent directly and are handled before sendEvent returns, so a test can
        // read the field on its next line. The mime data lives on the stack and outlasts both of
        // them.
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls << QUrl::fromLocalFile(path);
        }
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        // A drag that is refused on entering gets no drop from the desktop, so the drop below
        // would prove nothing if this one had not been accepted.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
    }

private slots:
    void init()
    {
        // Runs before each test. Both folders are members, made once and shared by all tests, so
        // they are checked here, filled with the sample profile and, in cleanup(), emptied again.
        QVERIFY(program_.isValid() && files_.isValid());
        program_.setAutoRemove(true);
        Write(ProgramFile("bbs.tvl"), WorkedExample("profile.tvl"));
        // The opener is the command "true", which does nothing and succeeds, so a test that
        // presses a view button by the way does not start a browser. Tests about opening put a
        // script of their own in its place.
        platform_ = std::make_unique<QtPlatform>(QStringLiteral("true"), ProgramFile("tarvoli"));
        driver_ = std::make_unique<ModalDriver>();
        messages_.clear();
        // Relative names in the tests are found in files_ unless a test changes the folder. It has
        // to be set each time, since cleanup() removes the folder that was current and makes a new
        // one under the same path.
        QDir::setCurrent(files_.path());
    }
    void cleanup()
    {
        driver_.reset();
        // Removed and made again, not merely listed and emptied, so that nothing a test wrote can
        // reach the next one. The path stays the same, which the QTemporaryDir objects depend on.
        QDir(program_.path()).removeRecursively();
        QDir().mkpath(program_.path());
        QDir(files_.path()).removeRecursively();
        QDir().mkpath(files_.path());
    }

    void layoutMatchesTheDialogUnitTable()
    {
        OnMain("main layout", [](QtWindow* w) {
            CheckLayout(w, tarvoli::kMainDialogTemplate);
            QVERIFY2(CentredOnScreen(w), "the main window is centred");
            QCOMPARE(w->focusWidget(), w->Control(tarvoli::kIdAdditionsPath));
            // There is no settings file yet, so these are the values of a first start: a backup
            // name is proposed and the additions field is empty.
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBackupPath)->text(),
                     QStringLiteral("log.bak"));
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text(), QString());
            QVERIFY(!w->windowIcon().isNull());
            QVERIFY(w->windowIcon().availableSizes().contains(QSize(16, 16)));
            QVERIFY(w->windowIcon().availableSizes().contains(QSize(32, 32)));
            Click(w, tarvoli::kIdOpenBaseLogDlg);
        });
        OnBaseLog("base-log layout", [this](QtWindow* w) {
            CheckLayout(w, tarvoli::kBaseLogDialogTemplate);
            QVERIFY2(CentredOnScreen(w), "the dialog is centred");
            QCOMPARE(w->focusWidget(), w->Control(tarvoli::kIdSourcePath));
            QCOMPARE(w->parentWidget(), main_.data());
            auto* list = ControlOf<QListWidget>(w, tarvoli::kIdProfileList);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), QStringLiteral("Sample board"));
            QCOMPARE(list->currentRow(), 0);
            // Closing is put off until the step has returned. The checks before it need the window
            // in place, and the driver has to be ready for the main window coming back on top.
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        // The close box leaves as "終了" does.
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")), std::string("\r\n\r\n"));
    }

    void enterAndEscapeDoNothingInTheMainWindow()
    {
        OnMain("keys", [this](QtWindow* w) {
            QWidget* field = w->Control(tarvoli::kIdAdditionsPath);
            QWidget* exitButton = w->Control(tarvoli::kIdOk);
            // All the keys are sent in one go, to a field, to the exit button and to the window
            // itself, because a key that a child does not use travels up to its parent. The window
            // is closed by hand at the end; had one of the keys closed it, isVisible() would
            // already have failed.
            Soon([this, w, field, exitButton] {
                for (QWidget* target : {field, exitButton, static_cast<QWidget*>(w)}) {
                    QTest::keyClick(target, Qt::Key_Return);
                    QTest::keyClick(target, Qt::Key_Enter);
                    QTest::keyClick(target, Qt::Key_Escape);
                }
                QVERIFY(w->isVisible());
                QVERIFY(messages_.empty());
                w->close();
            });
        });
        RunProgram();
        QVERIFY(messages_.empty());
    }

    // F1 shows the version; Ctrl+Q leaves as "終了" does, the fields written to the settings.
    void f1ShowsTheVersionAndCtrlQQuits()
    {
        OnMain("F1", [](QtWindow* w) {
            Type(w, tarvoli::kIdAdditionsPath, QStringLiteral("page.html"));
            Key(w->Control(tarvoli::kIdAdditionsPath), Qt::Key_F1);
        });
        OnMessage();
        OnMain("Ctrl+Q", [](QtWindow* w) {
            // The key goes to the field and not to the window, which shows that the shortcut works
            // while the user is typing.
            QPointer<QWidget> field(w->Control(tarvoli::kIdAdditionsPath));
            Soon([field] {
                if (field) {
                    QTest::keyClick(field.data(), Qt::Key_Q, Qt::ControlModifier);
                }
            });
        });
        RunProgram();
        QCOMPARE(MessageTexts(), QStringList{Text(tarvoli::kVersionBoxStart) +
                                             QStringLiteral(TARVOLI_VERSION_TEXT)});
        QVERIFY(MessageTexts()[0].contains(QStringLiteral(TARVOLI_VERSION_TEXT)));
        QCOMPARE(messages_[0].icon, QMessageBox::Information);
        QCOMPARE(messages_[0].buttons, QStringList{QStringLiteral("OK")});
        // The lines are the two folders, both empty, then the additions, the log and the backup.
        // The log line is empty but still written, because the backup after it is found by its
        // position.
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")),
                 std::string("\r\n\r\npage.html\r\n\r\nlog.bak\r\n"));
    }

    // A field wide enough for its path shows all of it; a narrow one its end.
    void aWideEnoughPathFieldShowsTheWholePath()
    {
        OnMain("resize", [](QtWindow* w) {
            auto* field = ControlOf<QLineEdit>(w, tarvoli::kIdLogPath);
            const QString path = QStringLiteral(
                "/home/user/とても長いフォルダーの名前/さらに長いフォルダーの名前/過去ログ.html");
            // The width of the path in the field's own font. It serves as the amount to widen by
            // and as the place where the caret must stand when the text is not scrolled.
            const int advance = field->fontMetrics().horizontalAdvance(path);
            field->setText(path);
            field->setCursorPosition(static_cast<int>(path.size()));
            // A line edit works out how far to scroll its text while it paints, so it is painted
            // first; the caret's rectangle would otherwise belong to the state before the last
            // change.
            const auto caretAt = [field] {
                field->repaint();
                return field->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
            };
            QVERIFY(advance > field->width());
            QVERIFY2(caretAt() < field->width(), "narrow: the end shows");
            // The field grows by as much as the window, so the path fits with the field's former
            // width to spare. Unscrolled, the caret at the end of the text then stands about
            // `advance` pixels from the left edge; the 12 pixels allowed cover the margins.
            w->resize(w->width() + advance, w->height());
            QVERIFY(advance < field->width() - 20);
            QVERIFY2(std::abs(caretAt() - advance) < 12, "wide: the whole path, from its start");
            w->resize(w->minimumSize());
            QVERIFY(caretAt() < field->width());
            Soon([w] { w->close(); });
        });
        RunProgram();
    }

    void endRunsTheUpdateThenMovesTheCaret()
    {
        OnMain("End in a field", [](QtWindow* w) {
            auto* field = ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath);
            field->setText(QStringLiteral("abc"));
            // The caret starts at 0 so that its later position of 3, after "abc", can only come
            // from the End key. The message box is queued in between: the update ran first and the
            // key still did its usual work.
            field->setCursorPosition(0);
            field->setFocus();
            Key(field, Qt::Key_End);
        });
        OnMessage();
        OnMain("End on a button", [](QtWindow* w) {
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->cursorPosition(), 3);
            Key(w->Control(tarvoli::kIdUpdateLog), Qt::Key_End);
        });
        OnMessage();
        OnMain("click", [](QtWindow* w) { Click(w, tarvoli::kIdUpdateLog); });
        OnMessage();
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        // The additions field holds "abc" and the log field is empty, so each attempt ends at the
        // same message without touching a file. Three equal messages stand for the key in the
        // field, the key on the button and the click.
        const QString fillIn = QStringLiteral("ログファイルを入力してください。");
        // Once per key, also when the key travels from a button up to the window.
        QCOMPARE(MessageTexts(), QStringList({fillIn, fillIn, fillIn}));
        QCOMPARE(messages_[0].buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(messages_[0].icon, QMessageBox::Critical);
        QVERIFY(messages_[0].overMain);
        QVERIFY(Near(messages_[0].centre, messages_[0].parentCentre));
    }

    // The whole cycle with the mouse and the End key: a base log, then an update. The page
    // lies in a folder of its own, so that the pick moves the current folder away from the log.
    void createAndUpdateThroughBothWindows()
    {
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("pages")));
        Write(File("pages/page.html"), WorkedExample("page.html"));
        // The current folder is neither where the log will lie nor where the page is. A backup
        // name taken relative to the wrong folder would then show up in one of the places checked
        // at the end.
        QDir::setCurrent(program_.path());
        OnMain("open base-log dialog", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("browse source", [](QtWindow* w) { Click(w, tarvoli::kIdBrowseSource); });
        OnPicker([this](QFileDialog* picker) {
            QCOMPARE(picker->fileMode(), QFileDialog::ExistingFile);
            Choose(picker, File("pages/page.html"));
        });
        OnBaseLog(
            "name the log and create",
            [this](QtWindow* w) {
                QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdSourcePath)->text(),
                         File("pages/page.html"));
                // What the profile finds on the page, shown as it stands.
                // Read off the window's thread.
                QTRY_COMPARE(ControlOf<QLabel>(w, tarvoli::kIdPageSummary)->text(),
                             QStringLiteral("記事の数: 2\n最新の記事 (7 行目): <!-- id=2 -->"));
                // The summary quotes a line of the page, here an HTML comment. Read as rich text
                // it would vanish from the label, so the format has to be plain.
                QCOMPARE(ControlOf<QLabel>(w, tarvoli::kIdPageSummary)->textFormat(),
                         Qt::PlainText);
                Type(w, tarvoli::kIdBaseLogPath, File("log.html"));
                Click(w, tarvoli::kIdOk);
            },
            [](QtWindow* w) {
                // The dialog can be on top again before the picked path has reached the field. The
                // step waits for the text, or its checks would run too early.
                return !ControlOf<QLineEdit>(w, tarvoli::kIdSourcePath)->text().isEmpty();
            });
        OnMessage();                          // the outcome: nothing is asked about a new file
        OnMessage(QStringLiteral("いいえ"));  // the posts come with the update below
        OnMain("pick the additions", [this](QtWindow* w) {
            // The new log is the one to update next.
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdLogPath)->text(), File("log.html"));
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdLogPath)->toolTip(), File("log.html"));
            Click(w, tarvoli::kIdBrowseAdditions);
        });
        OnPicker([this](QFileDialog* picker) { Choose(picker, File("pages/page.html")); });
        OnMain(
            "press End",
            [this](QtWindow* w) {
                // The picker has moved the current folder to pages/ by now, while the backup field
                // still holds the bare name "log.bak". That is what the check on the backup's
                // place after the run builds on.
                auto* additions = ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath);
                QCOMPARE(additions->text(), File("pages/page.html"));
                // The picked path shows its end, and the whole of it as a tooltip.
                QCOMPARE(additions->cursorPosition(), additions->text().size());
                QCOMPARE(additions->toolTip(), File("pages/page.html"));
                Type(w, tarvoli::kIdBackupPath, QStringLiteral("old.bak"));
                QCOMPARE(w->Control(tarvoli::kIdBackupPath)->toolTip(), QStringLiteral("old.bak"));
                Type(w, tarvoli::kIdBackupPath, QStringLiteral("log.bak"));
                Key(w->Control(tarvoli::kIdLogPath), Qt::Key_End);
            },
            [](QtWindow* w) {
                return !ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text().isEmpty();
            });
        OnMessage();
        OnMain("exit", [](QtWindow* w) { Click(w, tarvoli::kIdOk); });
        RunProgram();

        QCOMPARE(MessageTexts(),
                 QStringList({QStringLiteral("基本ログを作成しました。"),
                              QStringLiteral("続けて、このページの記事をログに追加しますか？"),
                              QStringLiteral("書きこみ終了\n2 件の記事を追加しました。")}));
        QCOMPARE(messages_[0].icon, QMessageBox::Information);
        QCOMPARE(messages_[1].icon, QMessageBox::Question);
        QCOMPARE(messages_[1].buttons,
                 QStringList({QStringLiteral("はい"), QStringLiteral("いいえ")}));
        QCOMPARE(messages_[1].defaultButton, QStringLiteral("いいえ"));
        QCOMPARE(messages_[2].icon, QMessageBox::Information);
        // The dialog still existed, hidden, when the box came up: had it been destroyed, the
        // visible main window would have been asked in its place.
        QVERIFY2(!messages_[0].ownerVisible, "the outcome comes once the dialog has gone");
        QCOMPARE(Bytes(File("log.html")), WorkedExample("updated_log.html"));
        // "log.bak" goes beside the log, not into the folder that the last pick moved to.
        QCOMPARE(Bytes(File("log.bak")), WorkedExample("base_log.html"));
        QVERIFY(!QFile::exists(File("pages/log.bak")));
        QVERIFY(!QFile::exists(ProgramFile("log.bak")));
        // Canonical, because the system reports the current folder with symbolic links resolved,
        // and the temporary folder may lie behind one. The first line of the settings below is
        // compared in the same way.
        QCOMPARE(QDir::currentPath(), QDir(File("pages")).canonicalPath());
        // The new log gave the log picker its folder; the fields come back at the next start.
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")),
                 QDir(File("pages")).canonicalPath().toStdString() + "\r\n" +
                     files_.path().toStdString() + "\r\n" + File("pages/page.html").toStdString() +
                     "\r\n" + File("log.html").toStdString() + "\r\nlog.bak\r\n" +
                     // The log, updated from a page in pages/, is the recent one.
                     "\r\n\r\n\r\n\r\n" + File("log.html").toStdString() + "\r\n" +
                     File("pages").toStdString() + "\r\n");
    }

    void aBackupThatCannotBeOpenedIsNamed()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        Write(File("log.html"), WorkedExample("base_log.html"));
        // A folder with the backup's name is in the way: it exists but cannot be opened as a file
        // for writing. This works for any user, unlike taking permissions away, which root would
        // not notice.
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("log.bak")));
        QDir::setCurrent(program_.path());
        OnMain("update", [this](QtWindow* w) {
            Type(w, tarvoli::kIdAdditionsPath, File("page.html"));
            Type(w, tarvoli::kIdLogPath, File("log.html"));
            Click(w, tarvoli::kIdUpdateLog);
        });
        OnMessage();
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(
            MessageTexts(),
            QStringList{QStringLiteral("バックアップファイルが開けません。\n") + File("log.bak")});
        QCOMPARE(messages_[0].icon, QMessageBox::Critical);
        // The update gives up before it touches the log: without a backup nothing may be written.
        QCOMPARE(Bytes(File("log.html")), WorkedExample("base_log.html"));
    }

    // b.html's only backup is b.bak. After a restart with b.html remembered, a log dropped on
    // the field names its own backup; another log's backup typed by hand is asked about, naming
    // both, いいえ first, and いいえ writes nothing.
    void afterARestartTheBackupFollowsTheLog()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        Write(File("b.html"), WorkedExample("updated_log.html"));
        Write(File("b.bak"), WorkedExample("updated_log.html"));
        Write(File("c.html"), WorkedExample("base_log.html"));
        Write(File("d.html"), WorkedExample("base_log.html"));
        // Stands for the file left by an earlier run: two empty folder lines, an empty additions
        // line, then the log and its backup.
        Write(ProgramFile("tarvoli.ini"),
              "\r\n\r\n\r\n" + File("b.html").toStdString() + "\r\nb.bak\r\n");
        OnMain("drop c", [this](QtWindow* w) {
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBackupPath)->text(),
                     QStringLiteral("b.bak"));
            Drop(w->Control(tarvoli::kIdLogPath), {File("c.html")});
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBackupPath)->text(),
                     QStringLiteral("c.bak"));
            Type(w, tarvoli::kIdAdditionsPath, File("page.html"));
            Click(w, tarvoli::kIdUpdateLog);
        });
        OnMessage();
        OnMain("d with b's backup", [this](QtWindow* w) {
            Type(w, tarvoli::kIdLogPath, File("d.html"));
            Type(w, tarvoli::kIdBackupPath, QStringLiteral("b.bak"));
            Click(w, tarvoli::kIdUpdateLog);
        });
        OnMessage(QStringLiteral("いいえ"));
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        // Checked first, because the lines below use both entries. Two boxes mean one finished
        // update and one question.
        QCOMPARE(messages_.size(), std::size_t{2});
        QCOMPARE(messages_[0].text, QStringLiteral("書きこみ終了\n2 件の記事を追加しました。"));
        // The backup holds the log as it was before the update and the log holds the result, so a
        // swap of the two, or a backup taken too late, would show.
        QCOMPARE(Bytes(File("c.bak")), WorkedExample("base_log.html"));
        QCOMPARE(Bytes(File("c.html")), WorkedExample("updated_log.html"));
        QCOMPARE(messages_[1].icon, QMessageBox::Warning);
        QVERIFY(messages_[1].text.contains(File("b.bak")));
        QVERIFY(messages_[1].text.contains(File("d.html")));
        QCOMPARE(messages_[1].defaultButton, QStringLiteral("いいえ"));
        QCOMPARE(Bytes(File("b.bak")), WorkedExample("updated_log.html"));
        QCOMPARE(Bytes(File("d.html")), WorkedExample("base_log.html"));
    }

    // A page whose reading stalls: the summary says it is reading, the window answers, and
    // キャンセル stops the reading; the dialog then closes as ever.
    void aStalledPageLeavesTheWindowAnswering()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        // Declared outside RunProgram, because the reader left behind by キャンセル still waits in it
        // after the program has ended.
        StalledFileSystem stalled(File("page.html").toStdString());
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("type the page, then stop its reading", [&](QtWindow* w) {
            auto* summary = ControlOf<QLabel>(w, tarvoli::kIdPageSummary);
            auto* stop = ControlOf<QPushButton>(w, tarvoli::kIdStopReading);
            QVERIFY(!stop->isEnabled());
            // The path is typed letter by letter, so the shorter texts on the way name other
            // files. Only the complete path meets the stalled one, and the wait that follows is
            // for that read to begin.
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            QTRY_VERIFY(stalled.Waiting());
            // The number filled in is 0, since no read has returned anything yet.
            QCOMPARE(summary->text(), Text(tarvoli::Filled(tarvoli::kReadingPage, {"0"})));
            QVERIFY(stop->isEnabled());
            // Click only queues the press. The QTRY_COMPARE after it keeps the event loop turning,
            // and it is in there that the press and the new summary happen.
            Click(w, tarvoli::kIdStopReading);
            QTRY_COMPARE(summary->text(), Text(tarvoli::kPageReadCancelled));
            QVERIFY(!stop->isEnabled());
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram(&stalled);
        // The reading left behind ends now; nothing of it reaches a window.
        stalled.Release();
        // Gives the released reader time to finish and handles events meanwhile, so that anything
        // it might still send to a window would arrive now and not during the next test.
        QTest::qWait(50);
        QVERIFY(messages_.empty());
    }

    // 掲示板情報を作る on a page whose reading stalls: the window tells the making and answers,
    // and キャンセル stops it; nothing of it is asked about or written, even once it ends.
    void aStalledSuggestionLeavesTheWindowAnswering()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        StalledFileSystem stalled(File("page.html").toStdString());
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("make a profile, then stop it", [&](QtWindow* w) {
            auto* summary = ControlOf<QLabel>(w, tarvoli::kIdPageSummary);
            auto* stop = ControlOf<QPushButton>(w, tarvoli::kIdStopReading);
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            // The first waiting read belongs to the summary, started by typing the path. The count
            // is awaited before the button is pressed, so that the second one can be put down to
            // the making of the profile.
            QTRY_COMPARE(stalled.Waiters(), 1);
            Click(w, tarvoli::kIdSuggestProfile);
            QTRY_COMPARE(stalled.Waiters(), 2);
            QCOMPARE(summary->text(), Text(tarvoli::Filled(tarvoli::kReadingPage, {"0"})));
            QVERIFY(stop->isEnabled());
            // The window takes typing while the making waits.
            Type(w, tarvoli::kIdBaseLogPath, File("log.html"));
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBaseLogPath)->text(), File("log.html"));
            Click(w, tarvoli::kIdStopReading);
            QTRY_COMPARE(summary->text(), Text(tarvoli::kMakingProfileCancelled));
            QVERIFY(!stop->isEnabled());
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram(&stalled);
        stalled.Release();
        // Both readers have to be through, the summary's and the making's, before it can be said
        // that they left nothing behind. The short wait after it covers what they do once the read
        // has returned.
        QTRY_COMPARE(stalled.Waiters(), 0);
        QTest::qWait(50);
        QVERIFY(messages_.empty());
        QVERIFY(!QFile::exists(File("board.tvl")));
    }

    // The summary tells of the page without posts, and いいえ to the question writes nothing.
    void aPageWithoutPostsIsAskedAbout()
    {
        // A whole page in HTML with no line at which a post could begin, so the profile reads it
        // without trouble and finds none.
        Write(File("page.html"), "<html>\r\n<body>\r\n<h1>Sample board</h1>\r\n</body></html>\r\n");
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("create", [this](QtWindow* w) {
            QCOMPARE(ControlOf<QLabel>(w, tarvoli::kIdPageSummary)->text(), QString());
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            // Read off the window's thread: the summary comes when the reading is done.
            QTRY_VERIFY_WITH_TIMEOUT(
                ControlOf<QLabel>(w, tarvoli::kIdPageSummary)
                    ->text()
                    .startsWith(QStringLiteral("問題: 記事の始まりに一致する行がありません。")),
                10000);
            Type(w, tarvoli::kIdBaseLogPath, File("log.html"));
            Click(w, tarvoli::kIdOk);
        });
        OnMessage(QStringLiteral("いいえ"));
        // いいえ leads back to the dialog, not out of it, so the next step waits for the base-log
        // window and closes it by hand.
        OnBaseLog("back in the dialog", [](QtWindow* w) {
            QVERIFY(w->isVisible());
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(MessageTexts(),
                 QStringList{
                     QStringLiteral("このページには、選んだ掲示板情報で記事が見つかりません。\n") +
                     File("page.html") + QStringLiteral("\nこのまま基本ログを作成しますか？")});
        QCOMPARE(messages_[0].icon, QMessageBox::Question);
        QCOMPARE(messages_[0].buttons,
                 QStringList({QStringLiteral("はい"), QStringLiteral("いいえ")}));
        QCOMPARE(messages_[0].defaultButton, QStringLiteral("いいえ"));
        QVERIFY2(messages_[0].ownerVisible, "asked over the dialog");
        QVERIFY(!QFile::exists(File("log.html")));
    }

    void aCancelledConfirmationWritesNothing()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        Write(File("log.html"), "old");
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("Enter in the list", [this](QtWindow* w) {
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            Type(w, tarvoli::kIdBaseLogPath, File("log.html"));
            // Enter is pressed in the profile list, which has no use for it, and acts as the
            // dialog's default button. The question that follows shows that it got there.
            Key(w->Control(tarvoli::kIdProfileList), Qt::Key_Return);
        });
        OnMessage(QStringLiteral("キャンセル"));
        OnBaseLog("back in the dialog", [this](QtWindow* w) {
            QVERIFY(w->isVisible());
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdSourcePath)->text(), File("page.html"));
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBaseLogPath)->text(), File("log.html"));
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(MessageTexts(),
                 QStringList{QStringLiteral("ログファイルは初期化されます。\nよろしいですか？")});
        QCOMPARE(messages_[0].icon, QMessageBox::Information);
        QCOMPARE(messages_[0].buttons,
                 QStringList({QStringLiteral("OK"), QStringLiteral("キャンセル")}));
        QCOMPARE(messages_[0].defaultButton, QStringLiteral("キャンセル"));
        // Enter and Escape both come out at キャンセル, so losing the old log takes a deliberate press
        // of OK.
        QCOMPARE(messages_[0].escapeButton, QStringLiteral("キャンセル"));
        QVERIFY2(messages_[0].ownerVisible, "asked over the dialog");
        QCOMPARE(Bytes(File("log.html")), std::string("old"));
    }

    void changeOfProfileFileUsesTheProfileFilter()
    {
        // A page under the extension of a profile file: it passes the picker's filter and is
        // turned down by its contents.
        Write(File("other.tvl"), WorkedExample("page.html"));
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("change", [](QtWindow* w) { Click(w, tarvoli::kIdChangeProfileFile); });
        OnPicker([this](QFileDialog* picker) {
            QCOMPARE(picker->nameFilters(),
                     QStringList({QStringLiteral("掲示板情報ファイル(*.tvl) (*.tvl)"),
                                  QStringLiteral("全て(*.*) (*)")}));
            QCOMPARE(picker->defaultSuffix(), QStringLiteral("tvl"));
            QCOMPARE(picker->fileMode(), QFileDialog::ExistingFile);
            QVERIFY(picker->testOption(QFileDialog::HideNameFilterDetails));
            Choose(picker, File("other.tvl"));
        });
        // No base-log step follows this box. The next one waits for the main window, so the test
        // would get stuck if the dialog stayed open after the error.
        OnMessage();
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(MessageTexts(),
                 QStringList{QStringLiteral("掲示板情報ファイルではありません。\n") +
                             File("other.tvl")});
        QCOMPARE(messages_[0].icon, QMessageBox::Critical);
        QVERIFY(baseLog_.isNull() || !baseLog_->isVisible());
    }

    void withoutBbsTvlTheDialogNeverShows()
    {
        // init() has put the file there, so it is taken away again before the program starts.
        QFile::remove(ProgramFile("bbs.tvl"));
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnMessage();
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        // The file is missing beside the program as well as under ../share/tarvoli, and the box
        // names the second place. The path keeps its ".." because filePath() joins the parts
        // without tidying them.
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("bbs.tvlが開けません。\n") +
                                             ProgramFile("../share/tarvoli/bbs.tvl")});
        QVERIFY(baseLog_.isNull());
        // The dialog that asked was never shown: the box stands over the main window.
        QVERIFY(messages_[0].overMain);
        QVERIFY(Near(messages_[0].centre, messages_[0].parentCentre));
    }

    // The file goes to the opener as one argument, with no shell to read it.
    void viewButtonsOpenTheFieldTextAsItStands()
    {
        const QString record = File("opened.txt");
        const QString opener = File("opener.sh");
        // The script notes how many arguments it got and the first of them. It writes to a .part
        // file and then renames it, so the test, which keeps looking for the record, cannot read
        // it half written.
        Write(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + record.toStdString() +
                          ".part'\n" + "mv '" + record.toStdString() + ".part' '" +
                          record.toStdString() + "'\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform_ = std::make_unique<QtPlatform>(opener, ProgramFile("tarvoli"));
        // A leading space, spaces inside, a command substitution and a Japanese letter: a shell
        // would split the name, run the touch or both. The expected record is "1", then this text
        // unchanged.
        const QString tricky = QStringLiteral(" a b $(touch pwned) 表.html");
        Write(files_.filePath(tricky), "<html>");
        OnMain("view", [tricky](QtWindow* w) {
            ControlOf<QLineEdit>(w, tarvoli::kIdLogPath)->setText(tricky);
            Click(w, tarvoli::kIdViewLog);
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QVERIFY(messages_.empty());
        // The opener runs on its own, and the program may well end before it does, so the result
        // is waited for.
        QTRY_COMPARE_WITH_TIMEOUT(Bytes(record), "1\n" + tricky.toStdString() + "\n", 10000);
        QVERIFY(!QFile::exists(File("pwned")));
    }

    // The window takes input again as soon as the opener has started, long before it ends.
    void theViewButtonDoesNotWaitForTheOpener()
    {
        const QString finished = File("finished");
        const QString opener = File("slow-opener.sh");
        Write(opener, "#!/bin/sh\nsleep 3\ntouch '" + finished.toStdString() + "'\n");
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        platform_ = std::make_unique<QtPlatform>(opener, ProgramFile("tarvoli"));
        Write(File("page.html"), "<html>");
        // Starts as true so that the check fails if the step never gets as far as setting it.
        bool finishedWhenBack = true;
        // Clicked here and not through Soon(): the click returns before the next line runs.
        OnMain("view", [this, &finishedWhenBack, finished](QtWindow* w) {
            ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->setText(File("page.html"));
            QTest::mouseClick(ControlOf<QPushButton>(w, tarvoli::kIdViewAdditions), Qt::LeftButton);
            finishedWhenBack = QFile::exists(finished);
            Soon([w] { w->close(); });
        });
        RunProgram();
        QVERIFY(messages_.empty());
        QVERIFY2(!finishedWhenBack, "the click waited for the opener to end");
        // Shows that the opener did run and was not merely skipped, and keeps the script from
        // writing into the folder while cleanup() removes it.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(finished), 20000);
    }

    void aViewThatCannotStartSaysWhy()
    {
        const QString missingOpener = File("no-such-opener");
        // The three attempts come in the order of the program's checks: no name, a name without a
        // file, and a file that is there but an opener that is not. The last one needs a real
        // page, or it would end at the second message.
        platform_ = std::make_unique<QtPlatform>(missingOpener, ProgramFile("tarvoli"));
        Write(File("page.html"), "<html>");
        OnMain("empty", [](QtWindow* w) { Click(w, tarvoli::kIdViewAdditions); });
        OnMessage();
        OnMain("missing file", [this](QtWindow* w) {
            ControlOf<QLineEdit>(w, tarvoli::kIdLogPath)->setText(File("none.html"));
            Click(w, tarvoli::kIdViewLog);
        });
        OnMessage();
        OnMain("no opener", [this](QtWindow* w) {
            ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->setText(File("page.html"));
            Click(w, tarvoli::kIdViewAdditions);
        });
        OnMessage();
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(MessageTexts(),
                 QStringList({QStringLiteral("ファイル名を入力してください。"),
                              QStringLiteral("ファイルが見つかりません。\n") + File("none.html"),
                              QStringLiteral("ブラウザーを起動できません。\n") + missingOpener +
                                  QStringLiteral(" を実行できませんでした。")}));
        // Made without arguments, the platform falls back on xdg-open, and the message names that.
        // The third argument of the constructor used below tells it that it runs as root.
        QCOMPARE(QtPlatform().OpenerFailureMessage(),
                 std::string("ブラウザーを起動できません。\nxdg-open を実行できませんでした。"));
        // Run as root, the browser would not come up: the box says why instead.
        QCOMPARE(QtPlatform(QStringLiteral("xdg-open"), {}, true).OpenerFailureMessage(),
                 std::string("ブラウザーを起動できません。\nroot として動いている Tarvoli からは"
                             "ブラウザーを開きません。ふだんの利用者で起動してください。"));
    }

    // Under a Japanese locale Qt's own texts are Japanese; every picker of a page or a log
    // offers HTML files and starts with all files, so that nothing is hidden.
    void pickersSpeakJapaneseAndShowEveryFile()
    {
        // Installed for the whole application, so it is removed and deleted again after the run;
        // the tests that follow would otherwise see Qt's texts in Japanese.
        QTranslator* translator =
            tarvoli::qt::InstallQtTranslations(*qApp, QLocale(QLocale::Japanese, QLocale::Japan));
        QVERIFY2(translator, "qtbase_ja is installed with Qt's translations");
        const QStringList filters = {QStringLiteral("HTMLファイル (*.html *.htm)"),
                                     QStringLiteral("すべてのファイル (*)")};
        std::vector<QStringList> buttonsSeen;
        // Used for both pickers. It leaves the button texts in buttonsSeen to be compared later,
        // because those differ between opening and saving while the filters must be the same.
        const auto check = [&](QFileDialog* picker) {
            QStringList buttons;
            QCOMPARE(picker->nameFilters(), filters);
            QCOMPARE(picker->selectedNameFilter(), filters[1]);
            QVERIFY(!picker->testOption(QFileDialog::HideNameFilterDetails));
            buttons.clear();
            for (QDialogButtonBox* box : picker->findChildren<QDialogButtonBox*>()) {
                for (QAbstractButton* b : box->buttons()) {
                    buttons << b->text();
                }
            }
            buttonsSeen.push_back(buttons);
            Soon([picker] { picker->reject(); });
        };
        OnMain("browse", [](QtWindow* w) { Click(w, tarvoli::kIdBrowseLog); });
        OnPicker(check);
        OnMain("open base-log dialog", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("browse log", [](QtWindow* w) { Click(w, tarvoli::kIdBrowseBaseLog); });
        OnPicker(check);
        OnBaseLog("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCoreApplication::removeTranslator(translator);
        delete translator;
        QCOMPARE(buttonsSeen.size(), std::size_t{2});
        QCOMPARE(buttonsSeen[0],
                 QStringList({QStringLiteral("開く(&O)"), QStringLiteral("キャンセル")}));
        // The new log's picker is a save picker.
        QCOMPARE(buttonsSeen[1],
                 QStringList({QStringLiteral("保存(&S)"), QStringLiteral("キャンセル")}));
    }

    // A settings file of Tarvoli 0.6: the folder in Shift-JIS bytes.
    void aShiftJisSettingsFileGivesThePickerItsFolder()
    {
        const QString folder = File("表示");
        QVERIFY(QDir().mkpath(folder));
        // The second byte of 表 is 0x5C, which is a backslash in ASCII. Code that goes through the
        // path byte by byte and takes that for a separator would break the name, which makes this
        // folder a telling one.
        const std::string shiftJis = files_.path().toStdString() + "/\x95\x5C\x8E\xA6";
        Write(ProgramFile("tarvoli.ini"), shiftJis + "\r\n" + shiftJis + "\r\n");
        OnMain("browse", [](QtWindow* w) { Click(w, tarvoli::kIdBrowseAdditions); });
        OnPicker([folder](QFileDialog* picker) {
            QCOMPARE(picker->directory().absolutePath(), folder);
            Soon([picker] { picker->reject(); });
        });
        OnMain("exit", [](QtWindow* w) { Click(w, tarvoli::kIdOk); });
        RunProgram();
        // Written back in UTF-8, as Linux names its folders.
        const std::string utf8 = folder.toStdString();
        // Both folder lines were read from Shift-JIS and both are written as UTF-8, although just
        // one of the pickers was opened.
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")), utf8 + "\r\n" + utf8 + "\r\n");
        QtPlatform platform;
        // A text that is valid UTF-8 is taken as it stands; other bytes are tried as Shift-JIS.
        // The lone 0x81 further down is the first half of a two-byte letter and fits neither.
        QCOMPARE(platform.FolderFromSettings("/\x95\x5C"), std::string("/表"));
        QCOMPARE(platform.FolderFromSettings("/表"), std::string("/表"));
        // Neither UTF-8 nor Shift-JIS: kept, so that nothing is lost on saving.
        QCOMPARE(platform.FolderFromSettings("/\x81"), std::string("/\x81"));
        // 한 has no place in Shift-JIS, so this would fail if folders were still written in that
        // encoding.
        QCOMPARE(platform.FolderForSettings("/한"), std::string("/한"));
    }

    // Pages picked together are the page and its next pages: the field names the first and
    // how many follow. A gap that they leave is asked about with three buttons; いいえ picks
    // the next pages and the update runs again with them.
    void severalPagesAndTheGapBox()
    {
        // Fills the folder with the log and its pages, and returns what the log has to look like
        // once all the posts are in. An empty result means that the files could not be written.
        const std::string wholeLog =
            tarvoli::qt::testing::WriteGapBoard(files_.path().toStdString());
        QVERIFY(!wholeLog.empty());
        const std::string logBefore = Bytes(File("log.html"));
        // The user picks several files at once in the picker's own folder.
        const auto chooseSeveral = [this](QFileDialog* picker, const QString& names) {
            QCOMPARE(picker->fileMode(), QFileDialog::ExistingFiles);
            // The names are given in quotes with spaces between them, which is how the name field
            // takes several files. They carry no folder, so the picker has to stand in the right
            // one first.
            picker->setDirectory(files_.path());
            Choose(picker, names);
        };
        OnMain("browse", [](QtWindow* w) { Click(w, tarvoli::kIdBrowseAdditions); });
        OnPicker([&](QFileDialog* picker) {
            chooseSeveral(picker, QStringLiteral("\"page0.html\" \"page1.html\""));
        });
        OnMain(
            "update",
            [this](QtWindow* w) {
                QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text(),
                         File("page0.html") + QStringLiteral(" （ほか 1 ファイル）"));
                Type(w, tarvoli::kIdLogPath, File("log.html"));
                Type(w, tarvoli::kIdBackupPath, File("log.bak"));
                Click(w, tarvoli::kIdUpdateLog);
            },
            [](QtWindow* w) {
                return !ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text().isEmpty();
            });
        // Two pages do not reach the log's newest post.
        OnMessage(QStringLiteral("次のページを選ぶ(&N)"));
        // page1 is picked for a second time, together with page2. The field ends up with page0 and
        // two others, so the page given twice is counted once.
        OnPicker([&](QFileDialog* picker) {
            chooseSeveral(picker, QStringLiteral("\"page1.html\" \"page2.html\""));
        });
        OnMessage();
        OnMain("exit", [this](QtWindow* w) {
            // The words after the path are for the eye only. The settings get the bare path of
            // page0, which is why the last check looks for it with a line end straight after.
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text(),
                     File("page0.html") + QStringLiteral(" （ほか 2 ファイル）"));
            Click(w, tarvoli::kIdOk);
        });
        RunProgram();

        QCOMPARE(MessageTexts(),
                 QStringList({Text(tarvoli::kAskBeforeGap) + QStringLiteral("\n\nページ: ") +
                                  File("page0.html") + QStringLiteral("\nログファイル: ") +
                                  File("log.html"),
                              QStringLiteral("書きこみ終了\n7 件の記事を追加しました。")}));
        const SeenMessage& gap = messages_[0];
        QCOMPARE(gap.icon, QMessageBox::Warning);
        // In the order that the style lays them out.
        QStringList buttons = gap.buttons;
        // Desktop styles put the buttons in different orders, so both lists are sorted and only
        // the labels are compared.
        buttons.sort();
        // Verbs with access keys, not はい and いいえ.
        QStringList expected = {QStringLiteral("このまま更新(&U)"),
                                QStringLiteral("次のページを選ぶ(&N)"),
                                QStringLiteral("キャンセル")};
        expected.sort();
        QCOMPARE(buttons, expected);
        // Enter picks pages, Escape writes nothing: neither takes the gap.
        QCOMPARE(gap.defaultButton, QStringLiteral("次のページを選ぶ(&N)"));
        QCOMPARE(gap.escapeButton, QStringLiteral("キャンセル"));
        QVERIFY(gap.overMain);
        QCOMPARE(Bytes(File("log.html")), wholeLog);
        QCOMPARE(Bytes(File("log.bak")), logBefore);
        // The page itself comes back at the next start.
        QVERIFY(Bytes(ProgramFile("tarvoli.ini")).find(File("page0.html").toStdString() + "\r\n") !=
                std::string::npos);
    }

    void theCloseBoxLeavesAsExitDoes()
    {
        Write(File("page.html"), "page");
        OnMain("close box", [this](QtWindow* w) {
            Type(w, tarvoli::kIdAdditionsPath, File("page.html"));
            Soon([w] { w->close(); });
        });
        RunProgram();
        const std::string kept =
            "\r\n\r\n" + File("page.html").toStdString() + "\r\n\r\nlog.bak\r\n";
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")), kept);
        // Queued after the first run has ended, on the same driver. The second program reads the
        // settings written by the first, and leaving by the exit button must then write the very
        // same bytes.
        OnMain("exit", [this](QtWindow* w) {
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath)->text(), File("page.html"));
            Click(w, tarvoli::kIdOk);
        });
        RunProgram();
        QCOMPARE(Bytes(ProgramFile("tarvoli.ini")), kept);
    }

    void tabFollowsTheLayout()
    {
        using namespace tarvoli;
        OnMain("main", [](QtWindow* w) {
            QCOMPARE(TabOrder(w),
                     (std::vector<int>{kIdAdditionsPath, kIdBrowseAdditions, kIdViewAdditions,
                                       kIdLogPath, kIdBrowseLog, kIdViewLog, kIdBackupPath,
                                       kIdKeptBackups, kIdPreviewUpdate, kIdUpdateLog, kIdOk,
                                       kIdOpenBaseLogDlg, kIdUndoLog}));
            Click(w, kIdOpenBaseLogDlg);
        });
        OnBaseLog("base log", [](QtWindow* w) {
            // kIdStopReading is in the list although it is disabled while nothing is being read:
            // Tab would pass over it, but its place in the order is fixed.
            QCOMPARE(TabOrder(w),
                     (std::vector<int>{kIdSourcePath, kIdBrowseSource, kIdBaseLogPath,
                                       kIdBrowseBaseLog, kIdProfileList, kIdSuggestProfile,
                                       kIdStopReading, kIdOk, kIdChangeProfileFile, kIdCancel}));
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
    }

    void accessKeysReachTheirControls()
    {
        bool exited = false;
        OnMain("keys", [&exited](QtWindow* w) {
            Soon([w, &exited] {
                // Shortcuts with Alt work in the active window only, so the test waits until the
                // window has become active before it sends any.
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
                const std::pair<Qt::Key, int> labels[] = {{Qt::Key_L, tarvoli::kIdLogPath},
                                                          {Qt::Key_B, tarvoli::kIdBackupPath},
                                                          {Qt::Key_A, tarvoli::kIdAdditionsPath}};
                // The additions field has the focus when the window opens, so its key comes last.
                // By then the focus is elsewhere, and finding it there again means that the key
                // moved it.
                for (const auto& [key, id] : labels) {
                    QTest::keyClick(w, key, Qt::AltModifier);
                    QCOMPARE(QApplication::focusWidget(), w->Control(id));
                }
                // A button's key presses it: Alt+X leaves.
                QTest::keyClick(w, Qt::Key_X, Qt::AltModifier);
                // The result is set when the window is being closed. Ok, and not merely any
                // result, shows that the exit button was pressed.
                QTRY_VERIFY(w->result().has_value());
                exited = w->result() == tarvoli::DialogResult::Ok;
            });
        });
        RunProgram();
        QVERIFY(exited);
    }

    void aWiderWindowWidensTheFieldsAndKeepsTheButtonsRight()
    {
        // Checks one row of a window: the field takes up the extra width, the button keeps its
        // distance from the right edge, and a third control grows too. It ends by shrinking the
        // window to the form's size, so the caller can go on from the starting layout.
        const auto check = [](QtWindow* w, int fieldId, int buttonId, int growingId) {
            const QSize start = w->size();
            QWidget* field = w->Control(fieldId);
            QWidget* button = w->Control(buttonId);
            QWidget* growing = w->Control(growingId);
            const QRect fieldAt = field->geometry();
            const int buttonFromRight = start.width() - button->geometry().left();
            const QSize grown = growing->size();
            // With 300 pixels more, a field 200 wide must become 500 wide and stay where it was,
            // while a button 60 pixels from the right edge must still be 60 from it.
            w->resize(start + QSize(300, 120));
            QCOMPARE(field->width(), fieldAt.width() + 300);
            QCOMPARE(field->pos(), fieldAt.topLeft());
            QCOMPARE(w->width() - button->geometry().left(), buttonFromRight);
            QCOMPARE(growing->width(), grown.width() + 300);
            // Never below the form's size.
            w->resize(QSize(40, 30));
            QCOMPARE(w->size(), start);
            QCOMPARE(field->geometry(), fieldAt);
        };
        OnMain("main", [&](QtWindow* w) {
            check(w, tarvoli::kIdAdditionsPath, tarvoli::kIdViewAdditions, tarvoli::kIdBackupPath);
            Click(w, tarvoli::kIdOpenBaseLogDlg);
        });
        OnBaseLog("base log", [&](QtWindow* w) {
            auto* list = w->Control(tarvoli::kIdProfileList);
            const int listHeight = list->height();
            const int cancelTop = w->Control(tarvoli::kIdCancel)->y();
            check(w, tarvoli::kIdBaseLogPath, tarvoli::kIdBrowseBaseLog, tarvoli::kIdProfileList);
            // All of the extra height goes to the list: it grows by 100, and the buttons below it
            // move down by the same 100.
            w->resize(w->size() + QSize(0, 100));
            QCOMPARE(list->height(), listHeight + 100);
            QCOMPARE(w->Control(tarvoli::kIdCancel)->y(), cancelTop + 100);
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
    }

    void droppedFilesGiveTheirLocalPaths()
    {
        // A Japanese folder and a space in the file name are both percent-encoded in a URL, so a
        // path taken from the URL's text and not decoded would come out different.
        QVERIFY(QDir(files_.path()).mkpath(QStringLiteral("表")));
        const QString page = File("表/page 1.html");
        const QString next = File("表/page2.html");
        OnMain("drop", [&](QtWindow* w) {
            auto* additions = ControlOf<QLineEdit>(w, tarvoli::kIdAdditionsPath);
            auto* log = ControlOf<QLineEdit>(w, tarvoli::kIdLogPath);
            // The file does not exist, and need not: a drop hands over a path, and what lies there
            // matters later.
            Drop(log, {File("log.html")});
            QCOMPARE(log->text(), File("log.html"));
            // Several pages: the first, for now.
            Drop(additions, {page, next});
            QCOMPARE(additions->text(), page);
            // Emptied so that the next drop has to fill it again; the log field is compared
            // afterwards to show that it was left alone.
            additions->clear();
            // Elsewhere on the window: the additions field.
            Drop(w->Control(tarvoli::kIdUpdateLog), {next});
            QCOMPARE(additions->text(), next);
            QCOMPARE(log->text(), File("log.html"));
            Click(w, tarvoli::kIdOpenBaseLogDlg);
        });
        OnBaseLog("drop", [&](QtWindow* w) {
            Drop(w->Control(tarvoli::kIdBaseLogPath), {File("new.html")});
            Drop(w->Control(tarvoli::kIdProfileList), {page});
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdBaseLogPath)->text(), File("new.html"));
            QCOMPARE(ControlOf<QLineEdit>(w, tarvoli::kIdSourcePath)->text(), page);
            Soon([w] { w->close(); });
        });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
    }

    // The system's save picker asks about a file that is there; the dialog then does not.
    void theNewLogsSavePickerAsksInsteadOfTheDialog()
    {
        Write(File("page.html"), WorkedExample("page.html"));
        Write(File("log.html"), "old");
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("browse log", [this](QtWindow* w) {
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            Click(w, tarvoli::kIdBrowseBaseLog);
        });
        OnPicker([this](QFileDialog* picker) {
            QCOMPARE(picker->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(picker->fileMode(), QFileDialog::AnyFile);
            QVERIFY(!picker->testOption(QFileDialog::DontConfirmOverwrite));
            Choose(picker, File("log.html"));
        });
        // The picker's own question, over the picker.
        driver_->Add("replace?", [](QWidget* modal) {
            // Added to the driver directly, not through OnMessage, so that Qt's own question does
            // not get into messages_. It is recognised by its parent, a file picker, which the
            // program's boxes do not have.
            auto* box = qobject_cast<QMessageBox*>(modal);
            if (!box || !qobject_cast<QFileDialog*>(box->parentWidget())) {
                return false;
            }
            // Asked for by its role and not by its label, since the text of Qt's standard buttons
            // depends on the language.
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            if (!yes) {
                return false;
            }
            Soon([yes] { QTest::mouseClick(yes, Qt::LeftButton); });
            return true;
        });
        OnBaseLog(
            "create", [](QtWindow* w) { Click(w, tarvoli::kIdOk); },
            [](QtWindow* w) {
                return !ControlOf<QLineEdit>(w, tarvoli::kIdBaseLogPath)->text().isEmpty();
            });
        // The outcome comes straight away. If the dialog asked once more about the existing log,
        // that question would be read here and the list of messages below would differ.
        OnMessage();
        OnMessage(QStringLiteral("いいえ"));
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        QCOMPARE(MessageTexts(),
                 QStringList({QStringLiteral("基本ログを作成しました。"),
                              QStringLiteral("続けて、このページの記事をログに追加しますか？")}));
        QCOMPARE(Bytes(File("log.html")), WorkedExample("base_log.html"));
    }
    // The button's profile file is saved where the save picker says, then listed and selected.
    // The log field's drop-down holds the recent logs; the window goes where it is put, and
    // says so, only once it has been put somewhere.
    void recentLogsAndTheWindowsPlace()
    {
        OnMain("place", [](QtWindow* w) {
            QVERIFY(!w->Place());
            // Called twice to show that the second list replaces the first: three rows are
            // expected, not five, with /x/a.html on top as given.
            w->SetFieldChoices(tarvoli::kIdLogPath, {"/x/b.html", "/x/a.html"});
            w->SetFieldChoices(tarvoli::kIdLogPath, {"/x/a.html", "/x/b.html", "/x/c.html"});
            QCompleter* completer = ControlOf<QLineEdit>(w, tarvoli::kIdLogPath)->completer();
            QVERIFY(completer);
            // The drop-down offers all the recent logs whatever the field holds. A filtered one
            // would show just the log already in it.
            QCOMPARE(completer->completionMode(), QCompleter::UnfilteredPopupCompletion);
            QCOMPARE(completer->model()->rowCount(), 3);
            QCOMPARE(completer->model()->index(0, 0).data().toString(),
                     QStringLiteral("/x/a.html"));
            // Larger than the form in both directions, so the size asked for is above the minimum
            // and can be compared with what the window reports.
            w->MoveTo({40, 50, w->width() + 100, w->height() + 20});
            const std::optional<tarvoli::WindowPlace> place = w->Place();
            QVERIFY(place);
            QCOMPARE(place->width, w->width());
            QCOMPARE(place->height, w->height());
            // Off every screen, the window stays.
            w->MoveTo({-100000, -100000, 300, 200});
            // The place asked for lies far outside any screen. The width stays what it was and not
            // the 300 of the refused call, so such a call has to be dropped as a whole.
            QCOMPARE(w->Place()->width, place->width);
            Soon([w] { w->close(); });
        });
        RunProgram();
    }

    void theSuggestButtonSavesAndListsAProfile()
    {
        Write(File("page.html"), tarvoli::qt::testing::TenPostPage());
        OnMain("open", [](QtWindow* w) { Click(w, tarvoli::kIdOpenBaseLogDlg); });
        OnBaseLog("suggest", [this](QtWindow* w) {
            QCOMPARE(ControlOf<QPushButton>(w, tarvoli::kIdSuggestProfile)->text(),
                     QStringLiteral("掲示板情報を作る(&B)..."));
            Type(w, tarvoli::kIdSourcePath, File("page.html"));
            Click(w, tarvoli::kIdSuggestProfile);
        });
        // What the profile finds, asked about before the picker; Enter would decline.
        OnMessage(QStringLiteral("はい"));
        OnPicker([this](QFileDialog* picker) {
            QCOMPARE(picker->acceptMode(), QFileDialog::AcceptSave);
            QCOMPARE(picker->defaultSuffix(), QStringLiteral("tvl"));
            // The name proposed is the board's.
            QVERIFY2(
                !picker->selectedFiles().isEmpty() && picker->selectedFiles().front().endsWith(
                                                          QStringLiteral("bbs-Sample board.tvl")),
                qPrintable(picker->selectedFiles().join(QStringLiteral(", "))));
            // A name other than the one proposed, so the last message has to name the file that
            // was chosen.
            Choose(picker, File("board.tvl"));
        });
        // Where it went.
        OnMessage();
        OnBaseLog(
            "listed",
            [](QtWindow* w) {
                auto* list = ControlOf<QListWidget>(w, tarvoli::kIdProfileList);
                QCOMPARE(list->count(), 1);
                QCOMPARE(list->currentRow(), 0);
                QCOMPARE(list->item(0)->text(), QStringLiteral("Sample board"));
                // Read off the window's thread.
                QTRY_VERIFY2(ControlOf<QLabel>(w, tarvoli::kIdPageSummary)
                                 ->text()
                                 .startsWith(QStringLiteral("記事の数: 10\n")),
                             qPrintable(ControlOf<QLabel>(w, tarvoli::kIdPageSummary)->text()));
                Soon([w] { w->close(); });
            },
            [](QtWindow* w) {
                // The step waits for a filled list before its checks look at item(0), which is
                // null in an empty list.
                return ControlOf<QListWidget>(w, tarvoli::kIdProfileList)->count() == 1;
            });
        OnMain("close", [](QtWindow* w) { Soon([w] { w->close(); }); });
        RunProgram();
        // One question before the save and one report after it; the lines that follow use both
        // entries.
        QCOMPARE(messages_.size(), 2u);
        QVERIFY2(messages_[0].text.startsWith(QStringLiteral("保存したページ 1 枚で")),
                 qPrintable(messages_[0].text));
        QVERIFY(messages_[0].text.endsWith(QStringLiteral("この掲示板情報を保存しますか？")));
        QCOMPARE(messages_[0].defaultButton, QStringLiteral("いいえ"));
        QCOMPARE(messages_[1].text,
                 QStringLiteral("掲示板情報ファイルを保存して、一覧に表示しました。"
                                "次回もこのファイルの掲示板情報を表示します。\n") +
                     File("board.tvl"));
        QVERIFY(Bytes(File("board.tvl")).starts_with("Tarvoli"));
    }
};

// Supplies main() with a QApplication and runs the private slots one by one, with init() before
// and cleanup() after each. The .moc include after it is needed because the Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_MAIN(QtWindowTest)
#include "qt_window_test.moc"
