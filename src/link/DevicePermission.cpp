/*
 * Writes the advice shown when a device can't be opened for lack of permission, based on a stat of
 * the device and the process's own groups. There are three outcomes. If the group may read and
 * write the device and the process is already in that group, a new login is advised. If the group
 * may use it but the process is not in it, the usermod command for that group is given. Otherwise
 * the owner, group and mode are named and a udev rule is asked for. A path that is empty or can't
 * be looked at falls back to usualGroup.
 */
#include "link/DevicePermission.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/Language.h"

namespace kova {

namespace {

std::string GroupName(gid_t gid)
{
    // A group with no entry in the group database is shown by its number.
    if (const group* g = ::getgrgid(gid))
        return g->gr_name;
    return std::to_string(gid);
}

std::string UserName(uid_t uid)
{
    if (const passwd* p = ::getpwuid(uid))
        return p->pw_name;
    return std::to_string(uid);
}

bool InGroup(gid_t gid)
{
    // The effective group counts first. getgroups(0, nullptr) returns only the count of
    // supplementary groups, and the second call fills the vector. A negative result from either
    // call is treated as no groups.
    if (::getegid() == gid)
        return true;
    const int n = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<std::size_t>(std::max(n, 0)));
    const int got = n > 0 ? ::getgroups(n, groups.data()) : 0;
    return std::find(groups.begin(), groups.begin() + std::max(got, 0), gid) != groups.begin() + std::max(got, 0);
}

std::string JoinGroup(const std::string& group)
{
    std::string text = Arg(Tr(QT_TRANSLATE_NOOP("link", "没有权限:请把用户加入 %1 组后重新登录:")), {group});
    text += "\nsudo usermod -aG ";
    text += group;
    text += " $USER";
    return text;
}

} // namespace

std::string PermissionAdvice(const std::string& path, const char* usualGroup)
{
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return JoinGroup(usualGroup);
    // Both group bits must be set: mode 0660 passes, while 0640 or 0600 does not. The root group
    // (gid 0) is never offered as a group to join.
    const bool groupMayUse = (st.st_mode & 0060) == 0060 && st.st_gid != 0;
    if (groupMayUse && InGroup(st.st_gid))
        return Arg(Tr(QT_TRANSLATE_NOOP("link", "没有权限:用户已在 %1 组中,但这次登录还不知道;请重新登录")),
                   {GroupName(st.st_gid)});
    if (groupMayUse)
        return JoinGroup(GroupName(st.st_gid));
    char mode[8];
    // The mask keeps only the permission bits, so a character device with rw------- prints as
    // "0600".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return Arg(Tr(QT_TRANSLATE_NOOP("link", "没有权限:它属于用户 %1、组 %2,权限 %3,没有哪个组能用它;"
                                            "请让管理员加一条 udev 规则把它交给 %4 组")),
               {UserName(st.st_uid), GroupName(st.st_gid), mode, usualGroup});
}

} // namespace kova
