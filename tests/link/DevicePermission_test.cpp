#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "link/DevicePermission.h"
#include "support/TempDir.h"

namespace kova {
namespace {

TEST(DevicePermission, TheAdviceFollowsWhoOwnsTheDevice)
{
    // Nothing to look at: the usual group, with the command on a line of its own.
    EXPECT_EQ(PermissionAdvice("/dev/no-such-device", "dialout"),
              "没有权限:请把用户加入 dialout 组后重新登录:\nsudo usermod -aG dialout $USER");
    EXPECT_EQ(PermissionAdvice("", "lp"), "没有权限:请把用户加入 lp 组后重新登录:\nsudo usermod -aG lp $USER");

    test::TempDir dir;
    const std::string device = dir.file("ttyFAKE");
    std::ofstream(device).put('x');
    // No group may use it: its owner and mode, and who should get it.
    ASSERT_EQ(::chmod(device.c_str(), 0600), 0);
    const std::string privateAdvice = PermissionAdvice(device, "dialout");
    EXPECT_NE(privateAdvice.find("权限 0600"), std::string::npos) << privateAdvice;
    EXPECT_NE(privateAdvice.find("交给 dialout 组"), std::string::npos) << privateAdvice;

    // A group that may use it and that this user is not in: that group, whatever it is called.
    ASSERT_EQ(::chmod(device.c_str(), 0660), 0);
    const group* other = ::getgrnam("uucp");
    if (other == nullptr || ::chown(device.c_str(), static_cast<uid_t>(-1), other->gr_gid) != 0)
        GTEST_SKIP() << "no group uucp to give the file to";
    gid_t mine[64];
    const int n = ::getgroups(64, mine);
    if (::getegid() == other->gr_gid || std::find(mine, mine + std::max(n, 0), other->gr_gid) != mine + std::max(n, 0))
        GTEST_SKIP() << "this user is in uucp";
    EXPECT_EQ(PermissionAdvice(device, "dialout"),
              "没有权限:请把用户加入 uucp 组后重新登录:\nsudo usermod -aG uucp $USER");
}

} // namespace
} // namespace kova
