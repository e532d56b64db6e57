/*
 * Provides fakes for the parallel-port registers and the Windows service manager. FakeParallelPort
 * logs every register read and write and stores a byte in received when the strobe bit falls. It
 * reports a status that comes either from rawStatus or from a script of phases keyed by how many
 * bytes have arrived and timed on a manual clock. FakeServiceManager records each call as text,
 * hands out numbered handles that remember their access mask and whether they are the manager, and
 * reports failure by storing lastError_ and returning 0 or false. Each operation checks the handle
 * and its access, then the error injected for that operation, then the service state.
 */
#include "link/FakeParallel.h"

#include <cstdio>

namespace kova::test {

namespace {

// Uppercase hex with a 0x prefix. For example, 23 gives "0x17", the form the tests expect in
// calls.
std::string Hex(std::uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
    return text;
}

// The access bit DeleteService needs. A handle opened without it gets access denied.
constexpr std::uint32_t kDelete = 0x10000;

} // namespace

void FakeParallelPort::after(std::size_t strobes, PrinterState state, std::int64_t ms)
{
    // Once `strobes` bytes have arrived, the printer shows `state` for `ms` of clock time, or
    // indefinitely if ms is negative. A later call for the same count replaces the earlier one.
    script_[strobes] = {state, ms};
}

PrinterState FakeParallelPort::stateNow()
{
    // Example: after(2, Busy, 30). Once the second byte is taken, phaseStart_ is set, Busy is read
    // until the clock reaches phaseStart_ + 30, and Ready is read after that.
    auto it = script_.find(received.size());
    if (it == script_.end())
        return PrinterState::Ready;
    const Phase& phase = it->second;
    if (phase.ms >= 0 && clock_.now() >= phaseStart_ + phase.ms)
        return PrinterState::Ready;
    return phase.state;
}

std::uint8_t FakeParallelPort::status()
{
    // Any non-negative rawStatus overrides the script.
    if (rawStatus >= 0)
        return static_cast<std::uint8_t>(rawStatus);
    switch (stateNow()) {
    case PrinterState::Ready: return kStatusReady;
    case PrinterState::Busy: return kStatusBusy;
    case PrinterState::PaperOut: return kStatusPaperOut;
    case PrinterState::Error: return kStatusError;
    }
    // Covers a value outside the four enumerators.
    return kStatusReady;
}

std::uint8_t FakeParallelPort::DlPortReadPortUchar(std::uint16_t port)
{
    reads.push_back(port);
    if (port == base)
        return data;
    if (port == base + kLptStatus)
        return status();
    if (port == base + kLptControl)
        return control;
    // An unknown register reads as 0xFF.
    return 0xFF;
}

void FakeParallelPort::DlPortWritePortUchar(std::uint16_t port, std::uint8_t value)
{
    writes.push_back({port, value});
    if (port == base) {
        data = value;
    } else if (port == base + kLptControl) {
        // Bit 0x01 of the control register is taken as the strobe.
        const bool wasActive = (control & 0x01) != 0;
        control = value;
        // The printer takes the byte as the strobe ends, and its next phase starts.
        if (wasActive && (value & 0x01) == 0) {
            received.push_back(static_cast<char>(data));
            phaseStart_ = clock_.now();
        }
    }
}

bool FakeParallelPort::claim(std::uint16_t at, OsError& err)
{
    claims.push_back(at);
    if (claimError != 0) {
        // On failure the base and claimed are left unchanged, but the claim is still logged.
        err = OsError{claimError, "/dev/parport0"};
        return false;
    }
    base = at;
    claimed = true;
    return true;
}

void FakeParallelPort::release()
{
    ++releases;
    claimed = false;
}

ScHandle FakeServiceManager::give(std::uint32_t access, bool isManager)
{
    // Handles are numbered from next_. A success clears lastError_.
    const ScHandle h = next_++;
    open_[h] = {access, isManager};
    lastError_ = 0;
    return h;
}

bool FakeServiceManager::failWith(std::uint32_t error)
{
    lastError_ = error;
    return false;
}

ScHandle FakeServiceManager::noHandle(std::uint32_t error)
{
    lastError_ = error;
    return 0;
}

bool FakeServiceManager::allowed(ScHandle service, std::uint32_t need)
{
    auto it = open_.find(service);
    // The manager's own handle, an unknown handle or a closed handle passed as a service handle
    // all fail with invalid handle.
    if (it == open_.end() || it->second.isManager)
        return failWith(kErrorInvalidHandle);
    if ((it->second.access & need) != need)
        return failWith(kErrorAccessDenied);
    return true;
}

ScHandle FakeServiceManager::OpenSCManager(std::uint32_t access)
{
    calls.push_back("OpenSCManager " + Hex(access));
    if (connectError != 0)
        return noHandle(connectError);
    // Any request containing bit 0x2 is refused when mayCreate is off, which is why 0x17 fails and
    // 0x15 succeeds.
    if (!mayCreate && (access & 0x2) != 0)
        return noHandle(kErrorAccessDenied);
    return give(access, true);
}

ScHandle FakeServiceManager::OpenService(ScHandle scm, const std::string& name, std::uint32_t access)
{
    calls.push_back("OpenService " + name + " " + Hex(access));
    auto it = open_.find(scm);
    if (it == open_.end() || !it->second.isManager)
        return noHandle(kErrorInvalidHandle);
    // Only the service named kDriverServiceName exists, and only while installed is set.
    if (!installed || name != kDriverServiceName)
        return noHandle(kErrorServiceDoesNotExist);
    return give(access, false);
}

ScHandle FakeServiceManager::CreateService(ScHandle scm, const ServiceDefinition& d)
{
    calls.push_back("CreateService " + d.name);
    auto it = open_.find(scm);
    if (it == open_.end() || !it->second.isManager)
        return noHandle(kErrorInvalidHandle);
    if ((it->second.access & 0x2) == 0)
        return noHandle(kErrorAccessDenied);
    if (installed)
        return noHandle(kErrorServiceExists);
    created.push_back(d);
    definition = d;
    installed = true;
    state = kServiceStopped;
    // The new handle carries the definition's desiredAccess, so Start, Control and Delete made
    // through it are checked against that mask.
    return give(d.desiredAccess, false);
}

bool FakeServiceManager::StartService(ScHandle service)
{
    calls.push_back("StartService");
    if (!allowed(service, kServiceStart))
        return false;
    // An injected start error is reported after the access check but before the state check.
    if (startError != 0)
        return failWith(startError);
    if (state == kServiceRunning)
        return failWith(kErrorServiceAlreadyRunning);
    ++starts;
    state = kServiceRunning;
    return true;
}

bool FakeServiceManager::ControlService(ScHandle service, std::uint32_t control)
{
    calls.push_back("ControlService " + std::to_string(control));
    if (!allowed(service, kServiceStop))
        return false;
    if (stopError != 0)
        return failWith(stopError);
    // Only a stop request on a running service succeeds. Anything else reports not active.
    if (control != kServiceControlStop || state != kServiceRunning)
        return failWith(kErrorServiceNotActive);
    ++stops;
    state = kServiceStopped;
    return true;
}

bool FakeServiceManager::QueryServiceStatus(ScHandle service, std::uint32_t& currentState)
{
    calls.push_back("QueryServiceStatus");
    if (!allowed(service, kServiceQueryStatus))
        return false;
    if (queryError != 0)
        return failWith(queryError);
    currentState = state;
    return true;
}

bool FakeServiceManager::DeleteService(ScHandle service)
{
    calls.push_back("DeleteService");
    if (!allowed(service, kDelete))
        return false;
    if (deleteError != 0)
        return failWith(deleteError);
    ++deletes;
    // Only installed is cleared. state keeps its last value.
    installed = false;
    return true;
}

bool FakeServiceManager::CloseServiceHandle(ScHandle handle)
{
    calls.push_back("CloseServiceHandle");
    // erase returns 0 for an unknown or already-closed handle, so closing a handle twice fails.
    if (open_.erase(handle) == 0)
        return failWith(kErrorInvalidHandle);
    return true;
}

} // namespace kova::test
