#pragma once
// A simulated printer on a pseudo-terminal: the other end of a serial link
// for tests, benchmarks and trying the program without hardware.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "devicetest/DeviceTest.h"
#include "link/SerialPort.h"

namespace kova {
struct ModelDescription;
}

namespace kova::sim {

struct SimOptions {
    std::string probeReply = "Y";               // reply to STX "k"
    std::string version = "Vexa LP-2824 V1.20"; // reply to STX "v"
    std::string fonts = "FONTS\r\nSIMSUN.TTF\r\nARIAL.TTF\r\n";
    std::string bitmaps = "GRAPHICS\r\nLOGO.BMP\r\n";
    int replyDelayMs = 0;
    int bytesPerSecond = 0;     // 0: read input as fast as it comes
    std::size_t xoffBuffer = 0; // >0: buffer this much input and send XOFF when full
    bool silent = false;
    int silentAfter = 0; // >0: answers nothing once this many commands came
    bool garbage = false;
    bool wordCrLf = false; // word replies followed by CR LF
    int vanishAfter = 0;   // >0: the terminal closes once this many commands came
    std::string linkPath;  // also reachable through this symlink
    // Off for transfers too big to hold: the bytes are then only counted.
    bool recordReceived = true; // received() keeps every byte
    bool keepFirmware = true;   // firmware() keeps the upgrade's bytes
    // >0: while idle (nothing came for kChatterQuietMs, no reply due) the
    // printer says "#<n>\r\n" this often, n counting from 1: status it
    // sends unasked.
    int chatterEveryMs = 0;

    // The device test's queries.
    std::string authReply = std::string(kAuthResponse); // reply to STX "#D7410XVRLSNWA"
    std::string money = "1234.56";                      // reply to STX "#Z" until cleared
    std::string clearedMoney = "0.00";                  // once all 24 amounts were cleared
    std::string deviceNumber = "000000000001";          // reply to STX "#N" until one is written
    std::string firmware = "KOVA-DT FW 2.07";           // reply to STX "#V"
};

// How long a chattering printer keeps quiet after the last byte it received.
inline constexpr int kChatterQuietMs = 300;

// A font list of exactly this many bytes, as a printer full of fonts sends.
std::string LongFontList(std::size_t bytes);

class SimPrinter {
public:
    explicit SimPrinter(SimOptions options = {});
    ~SimPrinter();
    SimPrinter(const SimPrinter&) = delete;
    SimPrinter& operator=(const SimPrinter&) = delete;

    bool start(std::string& error);
    void stop();
    // The terminal the link opens.
    const std::string& path() const { return path_; }

    void setSilent(bool on);
    void setGarbage(bool on);
    void setReplyDelay(int ms);
    void setBytesPerSecond(int bps);
    // 0 ends the chatter.
    void setChatter(int everyMs);
    // Status lines said unasked so far.
    int chatterLines() const;
    // Stops taking input and sends XOFF; false sends XON and goes on.
    void holdXoff(bool on);
    // Closes the terminal, as a pulled USB adapter would.
    void vanish();
    // Still answering: started and not vanished.
    bool running() const;
    // Sends bytes to the link as if the printer had something to say.
    void send(std::string_view bytes);

    // Bytes sent to the link that it has not read yet.
    std::size_t unreadByLink() const;

    std::string received() const;
    std::size_t receivedCount() const;
    void clearReceived();
    bool waitReceived(std::size_t count, int timeoutMs) const;
    // After the upgrade command (STX "!" AA 55 A5 5A CR) every byte is
    // firmware, taken as it is, never as commands.
    bool upgrading() const;
    std::string firmware() const;
    std::size_t firmwareCount() const;
    // Recognised commands, each as the bytes that made it, in order of arrival.
    std::vector<std::string> commands() const;
    std::uint16_t word(int address) const;
    void setWord(int address, std::uint16_t value);
    // A model A printer as it leaves the factory: the parameter file's
    // defaults, a USB id of "0100" and a few counts already run up.
    void LoadModelADefaults();
    // A model B printer ("Kova" version) as it leaves the factory: the model B
    // file's defaults and a few counts already run up; nothing above 0x33.
    void LoadModelBDefaults();
    // The line settings the link gave the terminal.
    LineSettings lineSettings() const;
    // The device test's state: amount, device number, clear commands taken,
    // and the last complete test label (STX "f" up to its zero byte).
    std::string money() const;
    std::string deviceNumber() const;
    int clearCommands() const;
    std::string label() const;
    int labels() const;

private:
    void loadFileDefaultsLocked(const ModelDescription& model);
    void run();
    void take(std::string_view bytes);
    void handle(const std::string& cmd);
    void handleDeviceTest(const std::string& cmd);
    void takeLabel(char b);
    void reply(std::string bytes);
    void writeMaster(std::string_view bytes);
    void closeFds();

    SimOptions opt_;
    std::string path_;
    int master_ = -1;
    int slave_ = -1; // held so the master never sees a hang-up between users
    int wake_[2] = {-1, -1};
    std::thread thread_;
    bool running_ = false;
    bool held_ = false;

    mutable std::mutex mu_;
    mutable std::condition_variable changed_;
    std::string received_;
    std::size_t receivedCount_ = 0;
    bool upgrading_ = false;
    std::string firmware_;
    std::size_t firmwareCount_ = 0;
    std::vector<std::string> commands_;
    std::string cmd_;   // command being assembled
    std::string inbuf_; // input taken but not yet consumed (XOFF mode)
    bool xoffSent_ = false;
    bool vanishing_ = false;
    std::int64_t lastInputMs_ = 0;
    std::int64_t lastChatterMs_ = 0;
    int chatterLines_ = 0;
    std::deque<std::pair<std::int64_t, std::string>> replies_;
    std::array<std::uint16_t, 256> memory_{};
    std::uint32_t garbageSeed_ = 12345;
    std::string money_;
    std::string deviceNumber_;
    std::uint32_t clearedSlots_ = 0;
    int clearCommands_ = 0;
    bool inLabel_ = false;
    std::string labelBuf_;
    std::string label_;
    int labels_ = 0;
};

} // namespace kova::sim
