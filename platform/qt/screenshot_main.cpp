// Draws both windows of the desktop program into one PNG for the documentation: the real
// program, opened as a user opens it, its windows' contents grabbed as drawn.

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/dialog_templates.h"
#include "app/tarvoli_app.h"
#include "platform/qt/qt_platform.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/window_icon.h"
#include "system/system_file_system.h"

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

// The window as a plain frame shows it: a caption bar with icon and title over its contents.
QImage Framed(QtWindow* window)
{
    // grab() draws the widget without the desktop's own frame, which is why one is painted here.
    const QPixmap contents = window->grab();
    constexpr int kCaption = 22;
    constexpr int kBorder = 3;
    // Contents of 400 x 300 give an image of 406 x 328: 3 pixels of border on each side and 22 of
    // caption on top.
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
    // Starts at x = 27, clear of the icon, which covers 6 to 21.
    painter.drawText(QRect(kBorder + 24, kBorder, image.width(), kCaption - 2),
                     Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawPixmap(kBorder, kBorder + kCaption, contents);
    painter.setPen(QColor(0x40, 0x40, 0x40));
    // One less than the size, because a one-pixel outline also falls on the far right and bottom
    // edge of the rectangle it is given.
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    return image;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tarvoli-screenshot OUTPUT.png\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    QApplication::setWindowIcon(tarvoli::qt::TarvoliIcon());
    // Stays 1 unless the picture is saved, so a run that ends earlier reports failure.
    int status = 1;

    // Set up before InitInstance, since main starts no event loop of its own: the ticks come while
    // the program's dialogs run theirs.
    auto* poll = new QTimer(&application);
    bool baseLogAsked = false;
    QObject::connect(poll, &QTimer::timeout, [&] {
        QtWindow* main = OpenWindow(tarvoli::kMainDialogResourceId);
        if (!main) {
            return;
        }
        // Ticks go on every 100 ms; the flag keeps later ones from filling the fields and clicking
        // again while the second window opens.
        if (!baseLogAsked) {
            baseLogAsked = true;
            main->findChild<QLineEdit*>(QStringLiteral("control-1000"))
                ->setText(QStringLiteral("/home/user/board/page-0920.html"));
            main->findChild<QLineEdit*>(QStringLiteral("control-1001"))
                ->setText(QStringLiteral("/home/user/board/log.html"));
            // A click that opens a modal dialog: let the timer run on inside it.
            QTimer::singleShot(0, main->findChild<QPushButton*>(QStringLiteral("control-1004")),
                               &QPushButton::click);
            return;
        }
        QtWindow* baseLog = OpenWindow(tarvoli::kBaseLogDialogResourceId);
        if (!baseLog) {
            return;
        }
        poll->stop();
        const QImage left = Framed(main);
        const QImage right = Framed(baseLog);
        constexpr int kGap = 16;
        // Windows 406 and 306 wide, 328 and 228 high, give 760 x 360, with the right one drawn at
        // x = 438.
        QImage shot(left.width() + right.width() + 3 * kGap,
                    std::max(left.height(), right.height()) + 2 * kGap, QImage::Format_RGB32);
        shot.fill(QColor(0x3A, 0x6E, 0xA5));
        QPainter painter(&shot);
        painter.drawImage(kGap, kGap, left);
        painter.drawImage(2 * kGap + left.width(), kGap, right);
        painter.end();
        status = shot.save(output) ? 0 : 1;
        // The inner dialog closes first, as it was opened from the main window; then InitInstance
        // can return.
        baseLog->reject();
        main->reject();
    });
    poll->start(100);

    tarvoli::qt::QtPlatform platform;
    const auto files = tarvoli::MakeSystemFileSystem();
    tarvoli::CTarvoliApp program(platform, *files);
    program.InitInstance();
    return status;
}
