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

// Who saves over whose file, as the tests of saves that keep a file's owner
// go through them: root saving a user's file, a user their own, a user root's.
struct Saver
{
    const char *who;
    bool asOtherUser;
    uid_t owner;
    gid_t group;
    bool ownFile; // the saver's own, or root's over anyone's
};
inline const Saver savers[] = {
    {"root over a user's file", false, 4242, 4243, true},
    {"a user over their own file", true, uid, gid, true},
    {"a user over root's file", true, 0, 0, false},
};
// The modes of the files saved over, read-only ones among them.
inline const mode_t savedOverModes[] = {0400, 0440, 0444, 0464, 0600, 0640, 0644, 0664, 0666};

} // namespace OtherUser
