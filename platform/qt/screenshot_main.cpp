// Draws what the desktop program shows into PNG files for the documentation: the real
// program, opened as a user opens it, driven as a user drives it, its windows' contents
// grabbed as drawn.
//
//   tarvoli-screenshot SCENE FILES OUTPUT.png
//
// FILES is a folder that scripts/screenshot_linux.sh fills (the pages and logs the scenes
// type). The scenes:
//   windows   the main window beside the base-log dialog
//   gap       the gap box, with its three answers
//   preview   what 「追加される記事」 tells before an update
//   about     the version box (F1)
//   recent    the log field's list of the recent logs
//   profile   the box that says where a profile made in the dialog went

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/dialog_templates.h"
#include "app/tarvoli_app.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_icon.h"
#include "system/system_file_system.h"
#include "words/desktop_words.h"

namespace {

using tarvoli::qt::QtWindow;

// Goes by the number in a window's "templateId" property and passes over hidden windows. Null
// means not open yet, and the timer in main asks again.
QtWindow* OpenWindow(int templateId)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<QtWindow*>(w);
        if (window && window->isVisible() && window->property("templateId").toInt() == templateId) {
            return window;
        }
    }
    return nullptr;
}

template <typename Widget>
Widget* Shown()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* found = qobject_cast<Widget*>(w); found && found->isVisible()) {
            return found;
        }
    }
    return nullptr;
}

// The window as a plain frame shows it: a caption bar with icon and title over its contents.
QImage Framed(QWidget* window, const QPixmap& contents)
{
    constexpr int kCaption = 22;
    constexpr int kBorder = 3;
    QImage image(contents.width() + 2 * kBorder, contents.height() + kCaption + 2 * kBorder,
                 QImage::Format_RGB32);
    image.fill(QColor(0xD4, 0xD0, 0xC8));
    QPainter painter(&image);
    QLinearGradient bar(0, 0, image.width(), 0);
    bar.setColorAt(0, QColor(0x0A, 0x24, 0x6A));
    bar.setColorAt(1, QColor(0xA6, 0xCA, 0xF0));
    painter.fillRect(kBorder, kBorder, image.width() - 2 * kBorder, kCaption - 2, bar);
    painter.drawPixmap(kBorder + 3, kBorder + 2, tarvoli::qt::TarvoliIcon().pixmap(16, 16));
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(kBorder + 24, kBorder, image.width(), kCaption - 2),
                     Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawPixmap(kBorder, kBorder + kCaption, contents);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

QImage Framed(QWidget* window)
{
    return Framed(window, window->grab());
}

// Pictures on the desktop's blue, side by side.
QImage Side(const std::vector<QImage>& images)
{
    constexpr int kGap = 16;
    int width = kGap;
    int height = 0;
    for (const QImage& image : images) {
        width += image.width() + kGap;
        height = std::max(height, image.height());
    }
    QImage shot(width, height + 2 * kGap, QImage::Format_RGB32);
    shot.fill(QColor(0x3A, 0x6E, 0xA5));
    QPainter painter(&shot);
    int x = kGap;
    for (const QImage& image : images) {
        painter.drawImage(x, kGap, image);
        x += image.width() + kGap;
    }
    return shot;
}

QLineEdit* FieldOf(QWidget* window, int id)
{
    return window->findChild<QLineEdit*>(QStringLiteral("control-%1").arg(id));
}

QPushButton* ButtonOf(QWidget* window, int id)
{
    return window->findChild<QPushButton*>(QStringLiteral("control-%1").arg(id));
}

// A click that may open a modal window: the steps go on inside it.
void Click(QAbstractButton* button)
{
    QTimer::singleShot(0, button, &QAbstractButton::click);
}

// A box's button by its text, else its escape button.
QAbstractButton* ButtonOf(QMessageBox* box, std::string_view text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QString::fromUtf8(text.data(), static_cast<int>(text.size()))) {
            return button;
        }
    }
    return box->escapeButton();
}

// One step of a scene: true once done, and the next one runs at the next tick.
using Step = std::function<bool()>;

struct Scene {
    QString files;
    QString output;
    bool saved = false;

    QString File(const char* name) const
    {
        return files + QLatin1Char('/') + QString::fromUtf8(name);
    }
    bool Save(const QImage& image)
    {
        saved = image.save(output);
        return true;
    }
};

// Types the page and the log into the main window, then clicks `button` there.
Step TypeAndClick(Scene& scene, const char* page, const char* log, int button)
{
    return [&scene, page, log, button] {
        QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
        if (!main) {
            return false;
        }
        FieldOf(main, tarvoli::kIdAdditionsPath)->setText(scene.File(page));
        FieldOf(main, tarvoli::kIdLogPath)->setText(scene.File(log));
        Click(ButtonOf(main, button));
        return true;
    };
}

// Once a box is shown: its picture, then `answer` pressed.
Step ShootBox(Scene& scene, std::string_view answer)
{
    return [&scene, answer] {
        QMessageBox* box = Shown<QMessageBox>();
        if (!box) {
            return false;
        }
        scene.Save(Side({Framed(box)}));
        Click(ButtonOf(box, answer));
        return true;
    };
}

Step Leave()
{
    return [] {
        if (Shown<QMessageBox>() || Shown<QFileDialog>()) {
            return false;
        }
        for (const int id : {tarvoli::kBaseLogDialogResourceId, tarvoli::kMainDialogResourceId}) {
            if (QtWindow* window = OpenWindow(id)) {
                window->reject();
                return false;
            }
        }
        return true;
    };
}

std::vector<Step> StepsOf(const QString& name, Scene& scene)
{
    if (name == QLatin1String("windows")) {
        return {[&scene] {
                    QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
                    if (!main) {
                        return false;
                    }
                    FieldOf(main, tarvoli::kIdAdditionsPath)->setText(scene.File("page.html"));
                    FieldOf(main, tarvoli::kIdLogPath)->setText(scene.File("log.html"));
                    Click(ButtonOf(main, tarvoli::kIdOpenBaseLogDlg));
                    return true;
                },
                [&scene] {
                    QtWindow* baseLog = OpenWindow(tarvoli::kBaseLogDialogResourceId);
                    if (!baseLog) {
                        return false;
                    }
                    return scene.Save(Side(
                        {Framed(OpenWindow(tarvoli::kMainDialogResourceId)), Framed(baseLog)}));
                },
                Leave()};
    }
    if (name == QLatin1String("gap")) {
        return {TypeAndClick(scene, "続き/page0.html", "続き/log.html", tarvoli::kIdUpdateLog),
                ShootBox(scene, tarvoli::kGapCancelButton), Leave()};
    }
    if (name == QLatin1String("preview")) {
        return {TypeAndClick(scene, "page.html", "log.html", tarvoli::kIdPreviewUpdate),
                ShootBox(scene, tarvoli::kOkButton), Leave()};
    }
    if (name == QLatin1String("about")) {
        return {[] {
                    QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
                    if (!main) {
                        return false;
                    }
                    QLineEdit* field = FieldOf(main, tarvoli::kIdAdditionsPath);
                    field->setFocus();
                    QCoreApplication::postEvent(
                        field, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
                    return true;
                },
                ShootBox(scene, tarvoli::kOkButton), Leave()};
    }
    if (name == QLatin1String("recent")) {
        return {[] {
                    QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
                    if (!main) {
                        return false;
                    }
                    QLineEdit* field = FieldOf(main, tarvoli::kIdLogPath);
                    field->setFocus();
                    field->completer()->complete();
                    return true;
                },
                [&scene] {
                    QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
                    QAbstractItemView* list =
                        FieldOf(main, tarvoli::kIdLogPath)->completer()->popup();
                    if (!list->isVisible()) {
                        return false;
                    }
                    // The list is a window of its own: drawn where it stands over the main one.
                    QPixmap contents = main->grab();
                    QPainter painter(&contents);
                    painter.drawPixmap(main->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))),
                                       list->grab());
                    painter.end();
                    return scene.Save(Side({Framed(main, contents)}));
                },
                [] {
                    FieldOf(OpenWindow(tarvoli::kMainDialogResourceId), tarvoli::kIdLogPath)
                        ->completer()
                        ->popup()
                        ->hide();
                    return true;
                },
                Leave()};
    }
    if (name == QLatin1String("profile")) {
        return {[] {
                    QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
                    if (!main) {
                        return false;
                    }
                    Click(ButtonOf(main, tarvoli::kIdOpenBaseLogDlg));
                    return true;
                },
                [&scene] {
                    QtWindow* baseLog = OpenWindow(tarvoli::kBaseLogDialogResourceId);
                    if (!baseLog) {
                        return false;
                    }
                    FieldOf(baseLog, tarvoli::kIdSourcePath)->setText(scene.File("page.html"));
                    Click(ButtonOf(baseLog, tarvoli::kIdSuggestProfile));
                    return true;
                },
                // What the made profile finds: saved, at the name proposed.
                [] {
                    QMessageBox* box = Shown<QMessageBox>();
                    if (!box) {
                        return false;
                    }
                    Click(ButtonOf(box, tarvoli::kYesButton));
                    return true;
                },
                [] {
                    QFileDialog* picker = Shown<QFileDialog>();
                    if (!picker) {
                        return false;
                    }
                    // Its name proposed, in the folder proposed.
                    QMetaObject::invokeMethod(picker, "accept", Qt::QueuedConnection);
                    return true;
                },
                ShootBox(scene, tarvoli::kOkButton), Leave()};
    }
    return {};
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: tarvoli-screenshot SCENE FILES OUTPUT.png\n");
        return 2;
    }
    Scene scene{QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])};
    std::vector<Step> steps = StepsOf(QString::fromLocal8Bit(argv[1]), scene);
    if (steps.empty()) {
        std::fprintf(stderr, "tarvoli-screenshot: no scene %s\n", argv[1]);
        return 2;
    }
    QApplication::setWindowIcon(tarvoli::qt::TarvoliIcon());

    auto* poll = new QTimer(&application);
    std::size_t next = 0;
    QObject::connect(poll, &QTimer::timeout, [&] {
        if (next < steps.size() && steps[next]()) {
            ++next;
        }
    });
    poll->start(100);
    // Never for ever: a step that waits for what never comes ends the program.
    QTimer::singleShot(30000, &application, [] { std::_Exit(3); });

    tarvoli::qt::QtPlatform platform;
    const auto files = tarvoli::MakeSystemFileSystem();
    tarvoli::CTarvoliApp program(platform, *files);
    program.InitInstance();
    return scene.saved ? 0 : 1;
}
