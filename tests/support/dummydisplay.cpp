#include "dummydisplay.h"

#include "gameprocess.h"
#include "scratchtree.h"

#include <csignal>
#include <cstdlib>
#include <regex>

namespace {

// One 1920x1080 mode per rate; the driver's clock tops out at 300 MHz, which 144 Hz would pass.
const char* const config = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 256000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 1000.0
  Modeline "p60" 148.50 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "p30" 74.25 1920 2008 2052 2200 1080 1084 1089 1125 +hsync +vsync
  Modeline "p120" 261.60 1920 1940 1960 2000 1080 1083 1086 1090 +hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "p60" "p30" "p120"
    Virtual 1920 1080
  EndSubSection
EndSection
)";

} // namespace

DummyDisplay::DummyDisplay(int refreshHz, const std::filesystem::path& folder) {
    if (const char* current = std::getenv("DISPLAY")) {
        previousDisplay = current;
        hadDisplay = true;
    }
    start(folder);
    if (number < 0)
        return;
    setenv("DISPLAY", name().c_str(), 1);
    atRate = switchTo(refreshHz);
}

DummyDisplay::~DummyDisplay() {
    endProgram(serverPid, SIGTERM);
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// Without -noreset Xorg would reset whenever its last client left.
void DummyDisplay::start(const std::filesystem::path& folder) {
    const std::filesystem::path configPath = folder / "xorg-dummy.conf";
    ScratchTree::writeFile(configPath, config);
    serverPid =
        startDisplayServer({"Xorg", "-noreset", "-nolisten", "tcp", "-config", configPath.string(),
                            "-logfile", (folder / "xorg.log").string()},
                           folder / "xorg.out", number);
}

// The mode's line in xrandr's list carries a star once it is the current one.
bool DummyDisplay::switchTo(int refreshHz) {
    const std::string mode = "p" + std::to_string(refreshHz);
    commandOutput("xrandr --output DUMMY0 --mode " + mode + " 2>&1");
    const std::string modes = commandOutput("xrandr --current 2>/dev/null");
    return std::regex_search(modes, std::regex("\\s" + mode + "\\s+[0-9.]+\\*"));
}
