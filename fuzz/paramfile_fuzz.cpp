// Parameter files of both models from any bytes: the load never faults, a
// file it loaded saves into one that loads again to the same values, and a
// file shown or compared with itself never faults and never differs from
// itself.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "config/ParamFile.h"
#include "config/ParamView.h"
#include "platform/RecordingPrompt.h"
#include "FuzzCheck.h"

using kova::fuzz::Check;

namespace {

// One pair of files for the whole run, gone when it ends. On tmpfs where
// there is one: the save's fsync would otherwise set the pace.
struct TempFiles {
    std::string input;
    std::string saved;
    TempFiles()
    {
        std::error_code ec;
        const std::filesystem::path dir = std::filesystem::is_directory("/dev/shm", ec)
                                              ? std::filesystem::path("/dev/shm")
                                              : std::filesystem::temp_directory_path();
        const std::string stem = (dir / ("kova-fuzz-param-" + std::to_string(::getpid()))).string();
        input = stem + "-in.ini";
        saved = stem + "-saved.ini";
    }
    ~TempFiles()
    {
        std::remove(input.c_str());
        std::remove(saved.c_str());
    }
};

// What a save keeps of the values: an older file's closed extended group is
// shown, but neither saved nor written.
kova::ParamValues Kept(const kova::ModelDescription& description, kova::ParamValues values)
{
    if (!values.extendedOpen)
        for (const kova::ParamEntry* entry : kova::FileRows(description))
            if (entry->fileExtended)
                values.erase(entry->address);
    return values;
}

void LoadSaveLoad(const kova::ModelDescription& description, const TempFiles& files)
{
    using namespace kova;
    EepromState state = InitialEepromState(description);
    ParamValues values = InitialValues(description, state);
    RecordingPrompt prompt;
    if (!LoadConfigFile(description, values, state, files.input, prompt))
        return;
    // A fresh file each time, so one input never sees the last one's save.
    std::remove(files.saved.c_str());
    std::string error;
    Check(SaveConfigFile(description, values, files.saved, error));
    EepromState againState = InitialEepromState(description);
    ParamValues again = InitialValues(description, againState);
    Check(LoadConfigFile(description, again, againState, files.saved, prompt));
    Check(Kept(description, again) == Kept(description, values));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const TempFiles files;
    {
        std::ofstream out(files.input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        Check(static_cast<bool>(out));
    }
    LoadSaveLoad(kova::ModelA(), files);
    LoadSaveLoad(kova::ModelB(), files);

    kova::IniFile ini;
    ini.setText(std::string(reinterpret_cast<const char*>(data), size));
    kova::RecogniseModel(ini);
    for (const kova::ModelDescription* description : {&kova::ModelA(), &kova::ModelB()}) {
        for (const kova::ParamView& view : kova::ViewParams(*description, ini))
            kova::FormatView(view);
        Check(kova::CompareParams(*description, ini, ini).empty());
    }
    return 0;
}
