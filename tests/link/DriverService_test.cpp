/*
 * Checks DriverService against a fake service manager and fake OS info. NT-family detection
 * depends only on the platform id. Connecting asks for full access and falls back to a narrower
 * mask. Loading and unloading the port driver create, start, stop or delete the service according
 * to whether it was installed or running beforehand. Every failure is recorded as "Step: Error #n"
 * using the fake's last error. Between operations only the manager connection may stay open. The
 * last tests run the same service work through ParallelPort opens and closes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "link/DriverService.h"
#include "link/FakeParallel.h"
#include "link/Parallel.h"

namespace kova::test {
namespace {

class DriverTest : public ::testing::Test {
protected:
    // DetectOs runs once, using the fake's default platform, which the tests that reach the
    // manager treat as NT.
    DriverTest() { driver.DetectOs(); }

    // Marks the fake service as already present in the given state before the driver acts.
    void installed(std::uint32_t state)
    {
        scm.installed = true;
        scm.state = state;
    }
    int count(const std::string& call) const
    {
        // rfind(call, 0) == 0 is a prefix test. Recorded calls carry their arguments, such as
        // "OpenSCManager 0x17", so a bare step name still matches.
        return static_cast<int>(std::count_if(scm.calls.begin(), scm.calls.end(),
                                              [&](const std::string& c) { return c.rfind(call, 0) == 0; }));
    }
    // Only the manager connection may stay open between operations.
    void expectNoServiceHandleLeft() const { EXPECT_EQ(scm.openHandles(), driver.ScmHandle != 0 ? 1u : 0u); }

    FakeServiceManager scm;
    FakeOsInfo os;
    // driver keeps references to scm and os, which are declared earlier and so are constructed
    // first.
    DriverService driver{scm, os};
};

TEST(DriverOs, OnlyPlatformTwoIsTheNtFamily)
{
    // Of ids 0 to 3, only 2 gives IsWinNT. The process-wide instance on Linux is never NT.
    for (std::uint32_t id : {0u, 1u, 2u, 3u}) {
        FakeServiceManager scm;
        FakeOsInfo os;
        os.platformId = id;
        DriverService d{scm, os};
        d.DetectOs();
        EXPECT_EQ(d.IsWinNT, id == 2) << id;
    }
    DriverService& linux = DriverService::instance();
    linux.DetectOs();
    EXPECT_FALSE(linux.IsWinNT);
}

TEST_F(DriverTest, OutsideTheNtFamilyLoadAndUnloadDoNothing)
{
    // The platform changes after the fixture's DetectOs. The test expects IsWinNT to be false once
    // the port opens, and expects no manager call and no error.
    os.platformId = 1;
    ManualClock clock;
    FakeParallelPort regs{clock};
    ParallelPort port{regs, clock, driver};
    EXPECT_TRUE(port.OpenLptPort(kLpt1Base));
    EXPECT_FALSE(driver.IsWinNT);
    driver.LoadPortDriver();
    driver.UnloadPortDriver();
    EXPECT_TRUE(port.CloseLptPort());
    EXPECT_TRUE(scm.calls.empty());
    EXPECT_TRUE(driver.DriverError.empty());
}

TEST_F(DriverTest, ConnectAsksFullAccessAndFallsBackWithoutCreate)
{
    EXPECT_TRUE(driver.ConnectSCM());
    EXPECT_NE(driver.ScmHandle, 0u);
    // The first request, 0x17, is granted.
    EXPECT_EQ(scm.calls, std::vector<std::string>{"OpenSCManager 0x17"});

    FakeServiceManager limited;
    limited.mayCreate = false;
    DriverService d{limited, os};
    EXPECT_TRUE(d.ConnectSCM());
    EXPECT_NE(d.ScmHandle, 0u);
    // The limited fake refuses any mask with bit 0x2, so the second try asks for 0x15, which is
    // 0x17 without that bit.
    EXPECT_EQ(limited.calls, (std::vector<std::string>{"OpenSCManager 0x17", "OpenSCManager 0x15"}));
    EXPECT_TRUE(d.DriverError.empty());
}

TEST_F(DriverTest, ConnectFailureRecordsTheErrorNumber)
{
    struct Case {
        std::uint32_t error;
        int attempts;
        const char* text;
    };
    // With error 5 the fallback is also tried, giving two calls. With 1722 there is only one. The
    // text shows the error number of the last attempt.
    const Case cases[] = {{5, 2, "ConnectSCM: Error #5"}, {1722, 1, "ConnectSCM: Error #1722"}};
    for (const Case& c : cases) {
        FakeServiceManager m;
        m.connectError = c.error;
        DriverService d{m, os};
        EXPECT_FALSE(d.ConnectSCM());
        EXPECT_EQ(d.ScmHandle, 0u);
        EXPECT_EQ(d.DriverError, c.text);
        EXPECT_EQ(static_cast<int>(m.calls.size()), c.attempts);
    }
}

TEST_F(DriverTest, ReleaseClosesOnlyAConnection)
{
    // With no connection, release makes no call. With one, it closes the handle exactly once and
    // zeroes it.
    driver.ReleaseSCM();
    EXPECT_TRUE(scm.calls.empty());
    ASSERT_TRUE(driver.ConnectSCM());
    driver.ReleaseSCM();
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
    EXPECT_EQ(count("CloseServiceHandle"), 1);
}

TEST_F(DriverTest, AbsentServiceIsCreatedFromTheCurrentDirectoryStartedAndRemoved)
{
    // An absent service is created with its binary in the current directory plus "\\DLPortIO.SYS".
    // It is then started, and both Was* flags stay false because nothing was there before.
    os.directory = "D:\\Tools\\Kova";
    driver.LoadPortDriver();
    EXPECT_TRUE(driver.DriverError.empty());
    EXPECT_EQ(driver.DriverDir, "D:\\Tools\\Kova");
    ASSERT_EQ(scm.created.size(), 1u);
    const ServiceDefinition& d = scm.created[0];
    EXPECT_EQ(d.name, "DLPortIO");
    EXPECT_EQ(d.displayName, "DriverLINX Port I/O Driver");
    EXPECT_EQ(d.binaryPath, "D:\\Tools\\Kova\\DLPortIO.SYS");
    EXPECT_EQ(d.serviceType, 1u);
    EXPECT_EQ(d.startType, 3u);
    EXPECT_EQ(d.errorControl, 1u);
    EXPECT_EQ(d.loadOrderGroup, "SST miniport drivers");
    EXPECT_EQ(d.desiredAccess, 0x34u);
    EXPECT_EQ(scm.starts, 1);
    EXPECT_EQ(scm.state, kServiceRunning);
    EXPECT_FALSE(driver.DriverWasInstalled);
    EXPECT_FALSE(driver.DriverWasRunning);
    EXPECT_NE(driver.ScmHandle, 0u); // stays connected for the unload
    expectNoServiceHandleLeft();

    // Because the driver created and started the service, unload stops it, deletes it and releases
    // the manager.
    driver.UnloadPortDriver();
    EXPECT_TRUE(driver.DriverError.empty());
    EXPECT_EQ(scm.stops, 1);
    EXPECT_EQ(scm.deletes, 1);
    EXPECT_FALSE(scm.installed);
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, InstalledAndRunningServiceIsNeitherStartedStoppedNorDeleted)
{
    // A service that was already running is left exactly as found, but the manager is still
    // released.
    installed(kServiceRunning);
    driver.LoadPortDriver();
    EXPECT_TRUE(driver.DriverWasInstalled);
    EXPECT_TRUE(driver.DriverWasRunning);
    EXPECT_EQ(count("CreateService"), 0);
    EXPECT_EQ(count("StartService"), 0);
    expectNoServiceHandleLeft();

    driver.UnloadPortDriver();
    EXPECT_EQ(count("ControlService"), 0);
    EXPECT_EQ(count("DeleteService"), 0);
    EXPECT_TRUE(scm.installed);
    EXPECT_EQ(scm.state, kServiceRunning);
    EXPECT_TRUE(driver.DriverError.empty());
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, InstalledButStoppedServiceIsStartedAndStoppedButKept)
{
    // A service that was stopped is started for use and stopped again, but not deleted.
    installed(kServiceStopped);
    driver.LoadPortDriver();
    EXPECT_TRUE(driver.DriverWasInstalled);
    EXPECT_FALSE(driver.DriverWasRunning);
    EXPECT_EQ(count("CreateService"), 0);
    EXPECT_EQ(scm.starts, 1);
    expectNoServiceHandleLeft();

    driver.UnloadPortDriver();
    EXPECT_EQ(scm.stops, 1);
    EXPECT_EQ(count("DeleteService"), 0);
    EXPECT_TRUE(scm.installed);
    EXPECT_EQ(scm.state, kServiceStopped);
    EXPECT_TRUE(driver.DriverError.empty());
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, UserWithoutCreateRightCannotInstallAndTheManagerIsReleased)
{
    // The connection falls back to 0x15. CreateService then fails because the fake needs bit 0x2
    // on the manager handle, and the manager is released after the failure.
    scm.mayCreate = false;
    driver.LoadPortDriver();
    EXPECT_EQ(driver.DriverError, "DriverInstall: Error #5");
    EXPECT_FALSE(scm.installed);
    EXPECT_EQ(count("OpenSCManager 0x15"), 1);
    EXPECT_EQ(count("StartService"), 0);
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, UserWithoutCreateRightStillUsesAnInstalledDriver)
{
    // Without the create right, the narrower connection can still open and start a service that
    // already exists.
    scm.mayCreate = false;
    installed(kServiceStopped);
    driver.LoadPortDriver();
    EXPECT_TRUE(driver.DriverError.empty());
    EXPECT_EQ(scm.starts, 1);
    EXPECT_NE(driver.ScmHandle, 0u);
}

TEST_F(DriverTest, FailedStartRemovesTheNewServiceAndReleases)
{
    // When starting fails, the service that was just created is deleted again and the manager is
    // released.
    scm.startError = kErrorFileNotFound;
    driver.LoadPortDriver();
    EXPECT_EQ(driver.DriverError, "DriverStart: Error #2");
    EXPECT_EQ(scm.deletes, 1);
    EXPECT_FALSE(scm.installed);
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, FailedQueryKeepsAServiceThatExistedBefore)
{
    installed(kServiceStopped);
    // The query fails on a service that existed before, so it is kept and not deleted.
    scm.queryError = 5;
    driver.LoadPortDriver();
    EXPECT_EQ(driver.DriverError, "DriverStart: Error #5");
    EXPECT_EQ(count("DeleteService"), 0);
    EXPECT_TRUE(scm.installed);
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, PendingServiceIsLeftToTheManager)
{
    // A start that is already pending counts as success, with no StartService call, and
    // DriverWasRunning stays false.
    installed(kServiceStartPending);
    ASSERT_TRUE(driver.ConnectSCM());
    EXPECT_TRUE(driver.DriverStart());
    EXPECT_FALSE(driver.DriverWasRunning);
    EXPECT_EQ(count("StartService"), 0);
    expectNoServiceHandleLeft();
}

TEST_F(DriverTest, StopWhileNotConnectedFailsAndSkipsRemoveAndRelease)
{
    // With no manager connection, OpenService gets the fake's invalid-handle error (#6). Remove
    // and release are skipped, and nothing is closed.
    driver.UnloadPortDriver();
    EXPECT_EQ(driver.DriverError, "DriverStop: Error #6");
    EXPECT_EQ(count("DeleteService"), 0);
    EXPECT_EQ(count("OpenService"), 1);
    EXPECT_EQ(count("CloseServiceHandle"), 0);
}

TEST_F(DriverTest, FailedStopOrRemoveLeavesTheManagerConnected)
{
    struct Case {
        std::uint32_t stopError;
        std::uint32_t deleteError;
        const char* text;
        int deletes;
    };
    // Stop and delete failures are each injected after a clean load. In neither case does a delete
    // take place.
    const Case cases[] = {{1051, 0, "DriverStop: Error #1051", 0}, {0, 1072, "DriverRemove: Error #1072", 0}};
    for (const Case& c : cases) {
        FakeServiceManager m;
        DriverService d{m, os};
        d.DetectOs();
        d.LoadPortDriver();
        ASSERT_TRUE(d.DriverError.empty());
        const ScHandle connection = d.ScmHandle;
        m.stopError = c.stopError;
        m.deleteError = c.deleteError;
        d.UnloadPortDriver();
        EXPECT_EQ(d.DriverError, c.text);
        EXPECT_EQ(m.deletes, c.deletes);
        // After a failed stop or remove, the manager handle stays as it was and is the only handle
        // still open.
        EXPECT_EQ(d.ScmHandle, connection);
        EXPECT_EQ(m.openHandles(), 1u);
    }
}

TEST_F(DriverTest, EveryStepWordsItsFailure)
{
    struct Case {
        const char* step;
        std::function<void(FakeServiceManager&)> setup;
        std::function<bool(DriverService&)> run;
        const char* text;
    };
    // Each step runs alone on a fresh connection. With one handle left open, the step must have
    // closed its own service handle even when it failed.
    const Case cases[] = {
        {"install", [](FakeServiceManager& m) { m.mayCreate = false; },
         [](DriverService& d) { return d.DriverInstall(); }, "DriverInstall: Error #5"},
        {"start absent", [](FakeServiceManager&) {}, [](DriverService& d) { return d.DriverStart(); },
         "DriverStart: Error #1060"},
        {"start refused",
         [](FakeServiceManager& m) {
             // Installed, in the fake's default state, but every start is refused.
             m.installed = true;
             m.startError = 1058;
         },
         [](DriverService& d) { return d.DriverStart(); }, "DriverStart: Error #1058"},
        {"stop not running", [](FakeServiceManager& m) { m.installed = true; },
         [](DriverService& d) { return d.DriverStop(); }, "DriverStop: Error #1062"},
        {"remove absent", [](FakeServiceManager&) {}, [](DriverService& d) { return d.DriverRemove(); },
         "DriverRemove: Error #1060"},
    };
    for (const Case& c : cases) {
        FakeServiceManager m;
        c.setup(m);
        DriverService d{m, os};
        ASSERT_TRUE(d.ConnectSCM()) << c.step;
        EXPECT_FALSE(c.run(d)) << c.step;
        EXPECT_EQ(d.DriverError, c.text) << c.step;
        EXPECT_EQ(m.openHandles(), 1u) << c.step;
    }
}

TEST_F(DriverTest, StopAndRemoveSkipADriverThatWasThere)
{
    // With both flags set, stop and remove succeed without any call to the manager.
    driver.DriverWasRunning = true;
    driver.DriverWasInstalled = true;
    EXPECT_TRUE(driver.DriverStop());
    EXPECT_TRUE(driver.DriverRemove());
    EXPECT_TRUE(scm.calls.empty());
}

// Open, close, open, close on OK; then one more unload, as every OK and the exit do.
void ParallelConnect(ParallelPort& port, DriverService& driver)
{
    ASSERT_TRUE(port.OpenLptPort(kLpt1Base));
    EXPECT_EQ(driver.DriverError, "DriverStop: Error #6"); // the unload before any load
    port.CloseLptPort();
    ASSERT_TRUE(port.OpenLptPort(kLpt1Base));
    port.CloseLptPort();
    // This last unload finds no connection, so it leaves "DriverStop: Error #6" again.
    driver.UnloadPortDriver();
}

TEST_F(DriverTest, ParallelConnectDeletesTheServiceItCreated)
{
    ManualClock clock;
    FakeParallelPort regs{clock};
    ParallelPort port{regs, clock, driver};
    ParallelConnect(port, driver);
    // Each open/close cycle creates the service afresh and removes it again, so every count is 2.
    EXPECT_EQ(scm.created.size(), 2u);
    EXPECT_EQ(scm.starts, 2);
    EXPECT_EQ(scm.stops, 2);
    EXPECT_EQ(scm.deletes, 2);
    EXPECT_FALSE(scm.installed);
    EXPECT_EQ(driver.DriverError, "DriverStop: Error #6");
    EXPECT_EQ(driver.ScmHandle, 0u);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, ParallelConnectLeavesARunningServiceAlone)
{
    installed(kServiceRunning);
    ManualClock clock;
    FakeParallelPort regs{clock};
    ParallelPort port{regs, clock, driver};
    ParallelConnect(port, driver);
    EXPECT_EQ(count("CreateService"), 0);
    EXPECT_EQ(count("StartService"), 0);
    EXPECT_EQ(count("ControlService"), 0);
    EXPECT_EQ(count("DeleteService"), 0);
    EXPECT_TRUE(scm.installed);
    EXPECT_EQ(scm.state, kServiceRunning);
    EXPECT_EQ(scm.openHandles(), 0u);
}

TEST_F(DriverTest, OpenClearsTheLastDriverError)
{
    // The old error is preset, and both flags are set so that the open's unload makes no call. The
    // test expects the error to be empty after the open.
    installed(kServiceRunning);
    driver.DriverError = "DriverRemove: Error #1072";
    ManualClock clock;
    FakeParallelPort regs{clock};
    ParallelPort port{regs, clock, driver};
    // The unload finds the running service left from before: nothing fails.
    driver.DriverWasRunning = true;
    driver.DriverWasInstalled = true;
    ASSERT_TRUE(port.OpenLptPort(kLpt1Base));
    EXPECT_TRUE(driver.DriverError.empty());
}

} // namespace
} // namespace kova::test
