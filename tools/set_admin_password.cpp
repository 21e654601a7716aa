// set-admin-password <path to Norvell.ini>
//
// Installs or changes the administrator password of both programs. The password is read
// from standard input: typed twice without echo at a terminal, or the first line of
// piped input. Only its salted hash is written, to [Security] AdminPassword of the file.
// Exit codes: 0 written, 1 bad password or mismatch, 2 usage, 3 the file not written.

#include "utils/AdminPassword.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <iostream>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <termios.h>
#include <unistd.h>
#endif

namespace {

bool StdinIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdin));
#else
    return isatty(STDIN_FILENO);
#endif
}

// Turns echo of the terminal off for its lifetime.
class EchoOff
{
public:
    EchoOff()
    {
#ifdef _WIN32
        handle_ = GetStdHandle(STD_INPUT_HANDLE);
        active_ = GetConsoleMode(handle_, &saved_) &&
                  SetConsoleMode(handle_, saved_ & ~DWORD(ENABLE_ECHO_INPUT));
#else
        active_ = tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (active_) {
            termios quiet = saved_;
            quiet.c_lflag &= ~tcflag_t(ECHO);
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
#endif
    }
    ~EchoOff()
    {
        if (!active_)
            return;
#ifdef _WIN32
        SetConsoleMode(handle_, saved_);
#else
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
#endif
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool active_ = false;
#ifdef _WIN32
    HANDLE handle_;
    DWORD saved_ = 0;
#else
    termios saved_{};
#endif
};

void Say(const QString& text)
{
    std::cerr << text.toLocal8Bit().constData() << std::flush;
}

bool ReadLine(QString& line)
{
    std::string bytes;
    if (!std::getline(std::cin, bytes))
        return false;
    if (!bytes.empty() && bytes.back() == '\r')
        bytes.pop_back();
    line = QString::fromLocal8Bit(bytes);
    return true;
}

bool ReadHidden(const QString& prompt, QString& line)
{
    Say(prompt);
    bool ok;
    {
        EchoOff quiet;
        ok = ReadLine(line);
    }
    Say(QStringLiteral("\n"));
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2 || args[1].startsWith(QLatin1Char('-'))) {
        Say(QStringLiteral("usage: set-admin-password <path to Norvell.ini>\n"
                           "The password is read from standard input.\n"));
        return 2;
    }
    const QString iniPath = args[1];

    QString password;
    if (StdinIsTerminal()) {
        QString again;
        if (!ReadHidden(QStringLiteral("Новый пароль администратора: "), password) ||
            !ReadHidden(QStringLiteral("Повторите пароль: "), again))
            return 1;
        if (password != again) {
            Say(QStringLiteral("Пароли не совпадают; пароль не изменён.\n"));
            return 1;
        }
    } else if (!ReadLine(password)) {
        Say(QStringLiteral("Нет пароля на стандартном вводе.\n"));
        return 1;
    }

    const QString problem = utils::AdminPasswordProblem(password);
    if (!problem.isEmpty()) {
        Say(problem + QStringLiteral(" Пароль не изменён.\n"));
        return 1;
    }
    if (!utils::InstallAdminPassword(iniPath, password)) {
        Say(QStringLiteral("Не удалось записать файл ") + iniPath + QStringLiteral("\n"));
        return 3;
    }
    Say(QStringLiteral("Пароль администратора записан в ") + iniPath + QStringLiteral("\n"));
    return 0;
}
