# Shared by scripts/play, scripts/test and scripts/bench: packages, configure, build.

# What building and playing need, to be installed without what they only recommend: the
# compiler and build tools, the libraries' development packages, Mesa's GL driver and the sound
# outputs OpenAL Soft loads (ALSA, and PulseAudio's client for a PulseAudio or PipeWire server).
VANTREL_PLAY_PACKAGES=(
  cmake g++ make pkg-config
  libglfw3-dev libglew-dev libglm-dev libstb-dev libgl-dev libgl1-mesa-dri
  libopenal-dev libsndfile1-dev libasound2 libpulse0
)

# The rest, for the tests, the sanitized build, the benchmarks and the fuzzers: GoogleTest and
# Google Benchmark, a virtual desktop and the tools that drive and look at it, a sound server
# of their own, the package checkers and clang.
VANTREL_PACKAGES=(
  "${VANTREL_PLAY_PACKAGES[@]}"
  googletest libgtest-dev libbenchmark-dev libx11-dev
  xvfb xauth xdotool imagemagick openbox xserver-xorg-core xserver-xorg-video-dummy
  desktop-file-utils appstream dpkg-dev lintian groff-base
  pulseaudio pulseaudio-utils
  clang-14 libclang-rt-14-dev llvm valgrind
)

# The browser build and its tests: Emscripten, Debian's source tools for libsndfile, the three
# engines (Chromium; Firefox ESR, which draws WebGL 2 only on an X display and plays WebAudio
# only into a sound server; WebKitGTK's WebDriver, whose browser needs a display), the private
# display and sound server, and Node.js with npm for puppeteer-core and selenium-webdriver.
VANTREL_WEB_PACKAGES=(emscripten dpkg-dev chromium firefox-esr webkit2gtk-driver xvfb
  pulseaudio pulseaudio-utils nodejs python3)

# The Windows build and its tests: MinGW-w64's compilers (posix threads), Wine to run what they
# make, NSIS for the installer, and the source tools, display and input driver as above.
VANTREL_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix wine64 wine nsis dpkg-dev curl
  googletest xvfb xdotool)

# Installs what is missing, as root; otherwise says the one command to run and stops. With
# --no-install-recommends first, what the packages only recommend is left out.
ensure_packages() {
  local options=()
  if [ "${1:-}" = --no-install-recommends ]; then
    options+=("$1")
    shift
  fi
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${options[@]}" "${missing[@]}"
  else
    echo "Some packages are missing. Run this, then try again:"
    echo "  sudo apt-get install -y ${options[*]} ${missing[*]}"
    exit 1
  fi
}

# The machine's own Debian sources, as source lists in a private apt folder (scripts/web and
# scripts/windows fetch source packages through them): they name the mirror this machine uses.
write_source_lists() {
  local apt=$1 list
  mkdir -p "$apt/lists/partial" "$apt/sources.list.d"
  for list in /etc/apt/sources.list.d/*.sources; do
    [ -e "$list" ] || continue
    sed 's/^Types:.*/Types: deb-src/' "$list" >"$apt/sources.list.d/$(basename "$list")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt/sources.list"
  else
    : >"$apt/sources.list"
  fi
}

# npm comes with Node.js from some sources and as a package of its own from Debian.
ensure_npm() {
  command -v npm >/dev/null || ensure_packages npm
}

# Configures and builds into the given folder (build/ unless told otherwise), tests included
# (scripts/play may have left them out of the same folder).
build_game() {
  local dir="${1:-build}"
  shift || true
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON "$@" >/dev/null
  cmake --build "$dir" -j "$(nproc)"
}

# Configures the same way but builds only the game itself, not its tests, tools or benchmarks;
# without the tests, GoogleTest need not be installed.
build_game_only() {
  local dir="${1:-build}"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  cmake --build "$dir" -j "$(nproc)" --target vantrel
}

# The same with AddressSanitizer and UndefinedBehaviorSanitizer, built by clang; the benchmarks
# are left out.
build_sanitized() {
  local dir="${1:-build-asan}"
  CC=clang-14 CXX=clang++-14 build_game "$dir" -DVANTREL_SANITIZE=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
}

# Starts a virtual display (1920x1080x24) when there is none; it is stopped when the script ends.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local n=99
  while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do
    n=$((n + 1))
  done
  # Without -noreset the server resets whenever its last client leaves, and drops connections
  # made meanwhile: tests that start and stop quickly then fail now and then to open the display.
  Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  VANTREL_XVFB_PID=$!
  trap 'kill "$VANTREL_XVFB_PID" 2>/dev/null || true' EXIT
  local tries=0
  until [ -e "/tmp/.X11-unix/X$n" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then
      echo "The virtual display :$n did not start." >&2
      exit 1
    fi
    sleep 0.1
  done
  export DISPLAY=":$n"
  echo "Using the virtual display $DISPLAY"
}

# Wine for the Windows build in the given folder: a prefix of its own there, made once, and a
# server kept running, its output away from ctest's pipes and warmed with one program; otherwise
# each test waits seconds for a server that holds ctest's pipe open, or the pipeline hangs. The
# server is stopped when the script ends. Gecko and Mono are not installed: nothing needs them.
# Nor is Wine's debugger: a program that crashes ends with its failure, instead of waiting in a
# debugger until its test times out.
start_wine() {
  export WINEPREFIX=$PWD/$1/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
  [ -f "$WINEPREFIX/system.reg" ] || wineboot --init >/dev/null 2>&1
  wineserver -p >/dev/null 2>&1 || true
  wine cmd /c exit >/dev/null 2>&1 || true
  local previous
  previous=$(trap -p EXIT | sed "s/^trap -- '\(.*\)' EXIT$/\1/")
  trap "wineserver -k >/dev/null 2>&1 || true; $previous" EXIT
}
