// Saves settings for a test, as another process: the far end of the
// settings' kill and ownership tests. Arguments: the folder that holds the
// settings (Org/App.ini below it), then
//   once [N]    one save of a new value (Round=N, 1000 unless given); says
//               "saved" or "refused"
//   loop        saves over and over, one line "saved" after each, until killed
//   stop STEP   one save that the process ends itself at that step, as a
//               kill would (STEP is the step's number, from Staged = 0)
//   hold        takes the lock of the settings' saves, as another program's
//               save does, says "held" and keeps it until killed
//   hold-unnamed  as hold, but stops where QLockFile has made the lock file
//               and holds its system lock, before it writes its name there
#include "platform/SettingsFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSettings>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

bool saveRound(int round)
{
    platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Round"), round);
    // Enough text that a write is more than one step for the system.
    settings.setValue(QStringLiteral("Padding"), QString(20000 + round % 7, u'p'));
    return settings.sync();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, arguments.at(1));
    const QString mode = arguments.at(2);

    if (mode == QLatin1String("once")) {
        const bool saved = saveRound(arguments.size() == 4 ? arguments.at(3).toInt() : 1000);
        std::puts(saved ? "saved" : "refused");
        return saved ? 0 : 1;
    }
    if (mode == QLatin1String("loop")) {
        for (int round = 1;; ++round) {
            if (!saveRound(round))
                return 1;
            std::puts("saved");
            std::fflush(stdout);
        }
    }
    if (mode == QLatin1String("stop") && arguments.size() == 4) {
        const auto stopAt = platform::SettingsFile::SaveStep(arguments.at(3).toInt());
        platform::SettingsFile settings(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat);
        settings.setSaveStepHook([stopAt](platform::SettingsFile::SaveStep step) {
            if (step == stopAt)
                std::raise(SIGKILL);
        });
        settings.setValue(QStringLiteral("Round"), 2000);
        settings.setValue(QStringLiteral("Padding"), QString(20000, u'q'));
        settings.sync();
        return 3; // not stopped: the step was never reached
    }
    if (mode == QLatin1String("hold")) {
        QLockFile lock(platform::SettingsFile::lockPathFor(
            platform::SettingsFile::pathFor(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat)));
        if (!lock.tryLock(0))
            return 1;
        std::puts("held");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    if (mode == QLatin1String("hold-unnamed")) {
        const QByteArray lock = QFile::encodeName(platform::SettingsFile::lockPathFor(
            platform::SettingsFile::pathFor(QStringLiteral("Org"), QStringLiteral("App"), QSettings::IniFormat)));
        const int fd = ::open(lock.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return 1;
        std::puts("held");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    return 2;
}
