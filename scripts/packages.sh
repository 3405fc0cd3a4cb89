# Installs the Debian packages that the given lists name and that are not
# installed yet, through sudo when not root. Sourced by ./run, ./test and
# ./release.

# The packages that configuring the release preset, building its programs
# and packaging them need: its tests and benchmarks are configured too, so
# that every command of the README works in the same build folder.
# libdecor's cairo plugin draws the window's title bar and close button
# where the compositor offers no decorations of its own.
PACKAGES_RUN=(g++ cmake ninja-build pkg-config libsdl2-dev libx11-dev libxss-dev libpng-dev libgif-dev
              libwayland-dev wayland-protocols plasma-wayland-protocols libdecor-0-dev libdecor-0-plugin-1-cairo libdbus-1-dev
              googletest libgtest-dev libbenchmark-dev nlohmann-json3-dev dpkg-dev file)
# The 32-bit Windows cross build and its installer's makers: wixl, and
# msitools and faketime, which set the codes and times that wixl draws.
PACKAGES_WINDOWS=(g++-mingw-w64-i686 wixl msitools faketime)
# And those that running the tests needs beside them: Wine to run the
# Windows build (wine32 is an i386 package); the Wayland compositors and
# their tools; xdotool and wtype, which type and click; swaylock and
# i3lock, which lock; GNOME's session manager, which keeps its inhibitors;
# Qt's Wayland plugin, with which KDE's lock screen shows; Xorg's dummy
# driver, an X server with two monitors; libXtst, whose RECORD client
# counts what a program asks of the X server.
PACKAGES_TEST=(xvfb xauth openbox libxtst-dev valgrind clang libclang-rt-14-dev clang-format clang-tidy desktop-file-utils appstream lintian xscreensaver
               wine wine32:i386 wine64 chromium sway swayidle grim weston wtype xdotool i3-wm
               gnome-shell gnome-session-bin kwin-wayland qtwayland5 cage dbus-daemon python3-gi swaylock
               x11-xserver-utils i3lock xserver-xorg-core xserver-xorg-video-dummy)
# The WebAssembly build: clang 14 for wasm32-wasi with its C and C++
# libraries, and lld; Python's markdown renders the page's documents.
# Node.js runs its programs and serves the page.
PACKAGES_WEB=(clang-14 lld-14 libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 wasi-libc libclang-rt-14-dev-wasm32
              python3-markdown)

install_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if printf '%s\n' "${missing[@]}" | grep -q ':i386$' && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${sudo[@]}" dpkg --add-architecture i386
    fi
    echo "Installing: ${missing[*]}"
    update_package_lists "${sudo[@]}"
    # Another apt (an unattended upgrade, say) may hold dpkg's lock: apt
    # waits for it, and says so, for up to ten minutes.
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -o DPkg::Lock::Timeout=600 -y -q \
        --no-install-recommends "${missing[@]}"
}

# apt-get update, run through the command words given (sudo, or none). It
# takes no lock timeout of its own, so while another apt holds the package
# lists it is tried again every five seconds, for up to ten minutes, and
# says that it waits.
update_package_lists() {
    local output
    local waited=0
    until output=$("$@" apt-get update -q 2>&1); do
        if ! grep -q "Could not get lock" <<< "$output" || [ "$waited" -ge 600 ]; then
            printf '%s\n' "$output" >&2
            return 1
        fi
        if [ "$waited" -eq 0 ]; then
            echo "Waiting for the package lists, which another program is using: $(grep -m1 "Could not get lock" <<< "$output")"
        fi
        sleep 5
        waited=$((waited + 5))
    done
    printf '%s\n' "$output"
}

# Node.js and npm, from Debian's archive unless the machine has them
# already, whichever way they came.
install_node() {
    local missing=()
    command -v node > /dev/null || missing+=(nodejs)
    command -v npm > /dev/null || missing+=(npm)
    if [ ${#missing[@]} -ne 0 ]; then
        install_packages "${missing[@]}"
    fi
}
