#pragma once
// The kernel driver service the port I/O library needs on the NT family:
// installed and started on demand, stopped and removed again, leaving alone
// a driver that was there before the program touched it.
#include <cstdint>
#include <string>

namespace kova {

using ScHandle = std::uintptr_t; // 0 means no handle

inline constexpr std::uint32_t kPlatformWin32Nt = 2;

inline constexpr std::uint32_t kErrorAccessDenied = 5;

// Access rights, as the service control manager numbers them.
inline constexpr std::uint32_t kScmAccessFull = 0x17;     // connect, create, enumerate, lock
inline constexpr std::uint32_t kScmAccessNoCreate = 0x15; // the same without create
inline constexpr std::uint32_t kServiceQueryStatus = 0x0004;
inline constexpr std::uint32_t kServiceStart = 0x0010;
inline constexpr std::uint32_t kServiceStop = 0x0020;
inline constexpr std::uint32_t kServiceAllAccess = 0xF01FF;

inline constexpr std::uint32_t kServiceControlStop = 1;

inline constexpr std::uint32_t kServiceStopped = 1;
inline constexpr std::uint32_t kServiceRunning = 4;

struct ServiceDefinition {
    std::string name;
    std::string displayName;
    std::uint32_t desiredAccess = 0;
    std::uint32_t serviceType = 0;
    std::uint32_t startType = 0;
    std::uint32_t errorControl = 0;
    std::string binaryPath;
    std::string loadOrderGroup;
    // No tag, dependencies, account or password.
};

inline constexpr const char* kDriverServiceName = "DLPortIO";

// The port I/O driver's service, with its file in driverDir.
ServiceDefinition PortDriverDefinition(const std::string& driverDir);

// The operating system's service control manager, on the local machine and
// its default database. Failing calls return 0 or false and leave the reason
// in GetLastError.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    virtual ScHandle OpenSCManager(std::uint32_t access) = 0;
    virtual ScHandle OpenService(ScHandle scm, const std::string& name, std::uint32_t access) = 0;
    virtual ScHandle CreateService(ScHandle scm, const ServiceDefinition& definition) = 0;
    virtual bool StartService(ScHandle service) = 0;
    virtual bool ControlService(ScHandle service, std::uint32_t control) = 0;
    virtual bool QueryServiceStatus(ScHandle service, std::uint32_t& currentState) = 0;
    virtual bool DeleteService(ScHandle service) = 0;
    virtual bool CloseServiceHandle(ScHandle handle) = 0;
    virtual std::uint32_t GetLastError() = 0;
};

class OsInfo {
public:
    virtual ~OsInfo() = default;
    virtual std::uint32_t PlatformId() = 0;
    virtual std::string CurrentDirectory() = 0;
};

// Linux has no service manager: it is never reached, since the OS is not NT.
class NullServiceManager final : public ServiceManager {
public:
    ScHandle OpenSCManager(std::uint32_t access) override;
    ScHandle OpenService(ScHandle scm, const std::string& name, std::uint32_t access) override;
    ScHandle CreateService(ScHandle scm, const ServiceDefinition& definition) override;
    bool StartService(ScHandle service) override;
    bool ControlService(ScHandle service, std::uint32_t control) override;
    bool QueryServiceStatus(ScHandle service, std::uint32_t& currentState) override;
    bool DeleteService(ScHandle service) override;
    bool CloseServiceHandle(ScHandle handle) override;
    std::uint32_t GetLastError() override;
};

class LinuxOsInfo final : public OsInfo {
public:
    std::uint32_t PlatformId() override; // never the NT family
    std::string CurrentDirectory() override;
};

// No locks: only the main thread opens and closes the parallel port.
class DriverService {
public:
    DriverService(ServiceManager& manager, OsInfo& os);
    DriverService(const DriverService&) = delete;
    DriverService& operator=(const DriverService&) = delete;

    bool IsWinNT = false;
    ScHandle ScmHandle = 0;
    bool DriverWasInstalled = false;
    bool DriverWasRunning = false;
    std::string DriverDir;
    std::string DriverError;

    // Asks the OS for its family and sets IsWinNT.
    void DetectOs();

    bool ConnectSCM();
    void ReleaseSCM();
    bool DriverInstall();
    bool DriverStart();
    bool DriverStop();
    bool DriverRemove();
    void LoadPortDriver();
    void UnloadPortDriver();

    // The process-wide service of this platform.
    static DriverService& instance();

private:
    bool fail(const char* step, std::uint32_t error);

    ServiceManager& manager_;
    OsInfo& os_;
};

} // namespace kova
