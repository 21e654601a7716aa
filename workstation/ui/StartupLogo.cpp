/*
 * Finds the logo picture by case-insensitive path lookup and shows it centred on the primary
 * screen in a frameless splash window. The window deletes itself when closed, and a QPointer
 * tracks it, so Remove and the destructor close it only while it still exists. Show first removes
 * any earlier logo, so each StartupLogo has at most one window standing.
 */
#include "workstation/ui/StartupLogo.h"

#include "platform/FileLookup.h"
#include "utils/gui/Picture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <algorithm>

namespace ws {

int LogoDurationMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ZUK_LOGO_MS", &ok);
    // A value that is not a number or is negative falls back to the default; "0" gives 0, "-5"
    // gives 3000.
    return ok && ms >= 0 ? ms : kDefaultLogoMs;
}

QString FindPictureFile(const QString& folder, const QStringList& subFolders, const QString& name)
{
    QString path = folder;
    for (const QString& sub : subFolders) {
        const QStringList entries = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        // Each sub-folder is matched against the real directory entries, and the entry's own
        // spelling is used for the next step, so "images" on disk matches "Images".
        const auto found = std::find_if(entries.begin(), entries.end(), [&](const QString& e) {
            return e.compare(sub, Qt::CaseInsensitive) == 0;
        });
        if (found == entries.end())
            return {};
        path = QDir(path).filePath(*found);
    }
    return platform::FindFileCaseInsensitive(path, name);
}

QString LogoFile(const QString& folder)
{
    return FindPictureFile(folder, {QStringLiteral("Images")}, QStringLiteral("Logo.bmp"));
}

StartupLogo::~StartupLogo()
{
    Remove();
}

bool StartupLogo::Show(const QString& file)
{
    Remove();
    if (file.isEmpty())
        return false;
    const QImage image = utils::LoadPicture(file);
    if (image.isNull())
        return false;
    auto* label = new QLabel;
    label->setWindowFlags(Qt::FramelessWindowHint | Qt::SplashScreen);
    label->setAttribute(Qt::WA_DeleteOnClose);
    label->setPixmap(QPixmap::fromImage(image));
    label->resize(image.size());
    // Without a primary screen the window keeps its default position.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Halving the spare room centres the picture: on a 1920-wide screen a 600-wide image
        // starts 660 px from the left.
        label->move(area.left() + ((area.width() - image.width()) >> 1),
                    area.top() + ((area.height() - image.height()) >> 1));
    }
    label->show();
    window_ = label;
    return true;
}

void StartupLogo::Remove()
{
    if (window_)
        window_->close();
    window_ = nullptr;
}

} // namespace ws
