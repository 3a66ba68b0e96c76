#pragma once

#include <QString>

#include "app/platform.h"
#include "system/os_folders.h"

namespace tarvoli::qt {

// The desktop platform on Qt Widgets.
class QtPlatform : public Platform {
public:
    // `opener` is the program that opens a file with its registered program. A
    // `programPath` stands in for the running program's own (tests keep their files apart).
    // `asRoot`: the program runs as root, whose browser would not start or would end at once
    // without a word: the view buttons say so in place of starting the opener.
    explicit QtPlatform(QString opener = QStringLiteral("xdg-open"), QString programPath = {},
                        bool asRoot = false);

    SystemFolders& Folders() override { return folders_; }
    DialogResult RunModal(Dialog& dialog, Window* owner) override;
    std::string DecodeProfileName(std::string_view shiftJisName) override;
    bool IsAbsolutePath(std::string_view path) const override { return path.starts_with('/'); }
    std::string OpenerFailureMessage() const override;
    std::string FolderFromSettings(std::string_view stored) override;
    // UTF-8, as the folders are named on Linux.
    std::string FolderForSettings(std::string_view folder) override { return std::string(folder); }

    const QString& opener() const { return opener_; }
    bool refusesOpener() const { return asRoot_; }

private:
    QString opener_;
    bool asRoot_;
    OsFolders folders_;
};

}  // namespace tarvoli::qt
