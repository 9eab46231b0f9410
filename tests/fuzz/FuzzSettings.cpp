// The settings reader on any bytes, read as the stored settings file of a scratch data folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/storage/BackgroundWriter.hpp"
#include "engine/storage/Settings.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file = [] {
        auto d = std::filesystem::temp_directory_path() / ("fuzz-settings-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d / "settings.json";
    }();
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    // A log of its own each time: one kept across inputs holds their lines, which libFuzzer
    // takes for a leak and then stops looking for real ones.
    engine::Log log;
    log.setEcho(false);  // every refusal is expected here
    engine::BackgroundWriter writer(log);
    engine::Settings settings(file, log, writer);
    // Whatever was kept reads back as a finite number or a string.
    for (const char* key : {"StorageMusicVolume", "StorageEffectsVolume", "StorageLanguage", "engine.window.width"}) {
        float f = settings.getFloat(key, 0.5f);
        if (f != f) __builtin_trap();
        (void)settings.getInt(key);
        (void)settings.getString(key);
    }
    return 0;
}
