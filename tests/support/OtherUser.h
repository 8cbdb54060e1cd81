#pragma once

// Another user for a program a test starts: root's tests start it as the
// unprivileged user "nobody", to see what a save does for an ordinary user
// over files of other owners. Only root can; elsewhere the tests that need
// it skip.

#include <QProcess>

#include <grp.h>
#include <sys/types.h>
#include <unistd.h>

namespace OtherUser {

constexpr uid_t uid = 65534;
constexpr gid_t gid = 65534;

inline bool available()
{
    return ::geteuid() == 0;
}

// The process, once started, runs as that user with no other groups.
inline void runAs(QProcess &process)
{
    process.setChildProcessModifier([] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
}

} // namespace OtherUser
