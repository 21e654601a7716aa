#pragma once
// The picture shown while the workstation starts: Images/Logo.bmp of the current
// directory, centred on the screen in a frameless window that stays until the main form
// has been made. A missing or unreadable picture shows nothing.

#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace ws {

constexpr int kDefaultLogoMs = 3000;

// How long the logo stands before the forms are made: 3 000 ms, or the non-negative
// whole number of the environment variable ZUK_LOGO_MS (tests set 0).
int LogoDurationMs();

// A file below `folder` by its sub-folders and name, each part found in any letter case
// (the pictures of existing plants were copied from a system that ignores case); empty
// when there is none.
QString FindPictureFile(const QString& folder, const QStringList& subFolders, const QString& name);

// The logo file in `folder`: "Images/Logo.bmp".
QString LogoFile(const QString& folder);

class StartupLogo
{
public:
    StartupLogo() = default;
    ~StartupLogo();
    StartupLogo(const StartupLogo&) = delete;
    StartupLogo& operator=(const StartupLogo&) = delete;

    // Shows the picture centred on the primary screen; false (nothing shown) when it
    // cannot be read.
    bool Show(const QString& file);
    void Remove();
    QWidget* Window() const { return window_; }

private:
    QPointer<QWidget> window_;
};

} // namespace ws
