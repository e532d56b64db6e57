/*
 * Installs and starts the port I/O driver service through a ServiceManager, then stops and removes
 * it again, while leaving alone a service that was already installed or running. LoadPortDriver
 * runs ConnectSCM, DriverInstall and DriverStart in that order, and on success keeps the SCM
 * handle open for UnloadPortDriver. UnloadPortDriver runs DriverStop and DriverRemove, then
 * releases the handle. DriverWasInstalled and DriverWasRunning are set during the load and turn
 * the stop and the removal into no-ops. Each failing step writes its name and error number into
 * DriverError. The process-wide instance uses NullServiceManager and LinuxOsInfo, so DetectOs
 * leaves IsWinNT false and both load and unload return at once.
 */
#include "link/DriverService.h"

#include <filesystem>
#include <system_error>

namespace kova {

namespace {

// Numbers passed to the manager as the service's type, start type and error control.
constexpr std::uint32_t kServiceKernelDriver = 1;
constexpr std::uint32_t kServiceDemandStart = 3;
constexpr std::uint32_t kServiceErrorNormal = 1;
// The number NullServiceManager reports for every one of its failures.
constexpr std::uint32_t kErrorCallNotImplemented = 120;

} // namespace

ServiceDefinition PortDriverDefinition(const std::string& driverDir)
{
    ServiceDefinition d;
    d.name = kDriverServiceName;
    d.displayName = "DriverLINX Port I/O Driver";
    d.desiredAccess = kServiceStart | kServiceStop | kServiceQueryStatus;
    d.serviceType = kServiceKernelDriver;
    d.startType = kServiceDemandStart;
    d.errorControl = kServiceErrorNormal;
    // With driverDir "C:\app" the binary path becomes "C:\app\DLPortIO.SYS".
    d.binaryPath = driverDir + "\\" + kDriverServiceName + ".SYS";
    d.loadOrderGroup = "SST miniport drivers";
    return d;
}

// Every NullServiceManager call fails: handles come back as 0 and results as false.
ScHandle NullServiceManager::OpenSCManager(std::uint32_t)
{
    return 0;
}

ScHandle NullServiceManager::OpenService(ScHandle, const std::string&, std::uint32_t)
{
    return 0;
}

ScHandle NullServiceManager::CreateService(ScHandle, const ServiceDefinition&)
{
    return 0;
}

bool NullServiceManager::StartService(ScHandle)
{
    return false;
}

bool NullServiceManager::ControlService(ScHandle, std::uint32_t)
{
    return false;
}

bool NullServiceManager::QueryServiceStatus(ScHandle, std::uint32_t&)
{
    return false;
}

bool NullServiceManager::DeleteService(ScHandle)
{
    return false;
}

bool NullServiceManager::CloseServiceHandle(ScHandle)
{
    return false;
}

std::uint32_t NullServiceManager::GetLastError()
{
    return kErrorCallNotImplemented;
}

std::uint32_t LinuxOsInfo::PlatformId()
{
    return 0;
}

std::string LinuxOsInfo::CurrentDirectory()
{
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::current_path(ec);
    // When the current directory can't be read, ec is set and an empty string comes back, so the
    // binary path is then just "\DLPortIO.SYS".
    return ec ? std::string() : dir.string();
}

DriverService::DriverService(ServiceManager& manager, OsInfo& os) : manager_(manager), os_(os) {}

DriverService& DriverService::instance()
{
    // Function-local statics are built once, on the first call, and live until the program ends.
    static NullServiceManager manager;
    static LinuxOsInfo os;
    static DriverService service(manager, os);
    return service;
}

void DriverService::DetectOs()
{
    IsWinNT = os_.PlatformId() == kPlatformWin32Nt;
}

bool DriverService::fail(const char* step, std::uint32_t error)
{
    // For example, fail("DriverStart", 5) sets "DriverStart: Error #5". Returning false lets each
    // step write return fail(...).
    DriverError = std::string(step) + ": Error #" + std::to_string(static_cast<int>(error));
    return false;
}

bool DriverService::ConnectSCM()
{
    ScmHandle = manager_.OpenSCManager(kScmAccessFull);
    // The error is read right after the failing call, before another call can replace it.
    std::uint32_t error = ScmHandle == 0 ? manager_.GetLastError() : 0;
    // A user who may not create services can still use an installed driver.
    if (ScmHandle == 0 && error == kErrorAccessDenied) {
        ScmHandle = manager_.OpenSCManager(kScmAccessNoCreate);
        error = ScmHandle == 0 ? manager_.GetLastError() : 0;
    }
    if (ScmHandle == 0)
        return fail("ConnectSCM", error);
    return true;
}

void DriverService::ReleaseSCM()
{
    if (ScmHandle != 0)
        manager_.CloseServiceHandle(ScmHandle);
    ScmHandle = 0;
}

bool DriverService::DriverInstall()
{
    // Reset on every install, so state from an earlier load can't stop this load's service from
    // being removed.
    DriverWasInstalled = false;
    DriverDir = os_.CurrentDirectory();
    const ServiceDefinition definition = PortDriverDefinition(DriverDir);

    // Opening with query access succeeds only for an existing service. That service is marked as
    // pre-installed, so DriverRemove leaves it in place.
    if (ScHandle service = manager_.OpenService(ScmHandle, kDriverServiceName, kServiceQueryStatus)) {
        DriverWasInstalled = true;
        manager_.CloseServiceHandle(service);
        return true;
    }
    // The new service's handle is closed at once, because DriverStart opens the service again by
    // name.
    ScHandle created = manager_.CreateService(ScmHandle, definition);
    if (created == 0)
        return fail("DriverInstall", manager_.GetLastError());
    manager_.CloseServiceHandle(created);
    return true;
}

bool DriverService::DriverStart()
{
    DriverWasRunning = false;
    ScHandle service = manager_.OpenService(ScmHandle, kDriverServiceName, kServiceQueryStatus);
    if (service == 0)
        return fail("DriverStart", manager_.GetLastError());
    std::uint32_t state = 0;
    // The error is saved before CloseServiceHandle, which could overwrite the last error.
    if (!manager_.QueryServiceStatus(service, state)) {
        const std::uint32_t error = manager_.GetLastError();
        manager_.CloseServiceHandle(service);
        return fail("DriverStart", error);
    }
    manager_.CloseServiceHandle(service);

    // A service that was already running is marked, so DriverStop leaves it running.
    if (state == kServiceRunning) {
        DriverWasRunning = true;
        return true;
    }
    // DriverWasRunning stays false here, so the unload will still try to stop the service.
    if (state != kServiceStopped)
        return true; // pending or paused: the manager is already at work on it

    // Opened a second time, now with start access, because the first handle only had query rights.
    service = manager_.OpenService(ScmHandle, kDriverServiceName, kServiceStart);
    if (service == 0)
        return fail("DriverStart", manager_.GetLastError());
    const bool started = manager_.StartService(service);
    const std::uint32_t error = started ? 0 : manager_.GetLastError();
    manager_.CloseServiceHandle(service);
    return started ? true : fail("DriverStart", error);
}

bool DriverService::DriverStop()
{
    // The service was running before the load, so it is left running and counted as stopped.
    if (DriverWasRunning)
        return true;
    ScHandle service =
        manager_.OpenService(ScmHandle, kDriverServiceName, kServiceStop | kServiceQueryStatus);
    if (service == 0)
        return fail("DriverStop", manager_.GetLastError());
    const bool stopped = manager_.ControlService(service, kServiceControlStop);
    const std::uint32_t error = stopped ? 0 : manager_.GetLastError();
    manager_.CloseServiceHandle(service);
    return stopped ? true : fail("DriverStop", error);
}

bool DriverService::DriverRemove()
{
    // The service existed before the load, so it stays installed.
    if (DriverWasInstalled)
        return true;
    ScHandle service = manager_.OpenService(ScmHandle, kDriverServiceName, kServiceAllAccess);
    if (service == 0)
        return fail("DriverRemove", manager_.GetLastError());
    const bool deleted = manager_.DeleteService(service);
    const std::uint32_t error = deleted ? 0 : manager_.GetLastError();
    manager_.CloseServiceHandle(service);
    return deleted ? true : fail("DriverRemove", error);
}

void DriverService::LoadPortDriver()
{
    // IsWinNT is set only by DetectOs; until it is called, load does nothing.
    if (!IsWinNT)
        return;
    if (!ConnectSCM())
        return;
    // A failed install leaves nothing to undo except the manager connection.
    if (!DriverInstall()) {
        ReleaseSCM();
        return;
    }
    if (DriverStart())
        return; // the manager stays connected for the unload
    // A failed start removes what this load installed (a no-op for a pre-installed service) and
    // disconnects.
    DriverRemove();
    ReleaseSCM();
}

void DriverService::UnloadPortDriver()
{
    if (!IsWinNT)
        return;
    // The && skips DriverRemove when DriverStop fails, and the handle is released only when both
    // succeed.
    if (DriverStop() && DriverRemove())
        ReleaseSCM();
}

} // namespace kova
