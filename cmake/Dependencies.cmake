# Every library that Quorvel uses, as an imported target. packages.txt lists where they come from.

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# quorvel_system_library(NAME MODULE...) makes PkgConfig::NAME from pkg-config modules.
function(quorvel_system_library name)
  pkg_check_modules(${name} REQUIRED QUIET IMPORTED_TARGET GLOBAL ${ARGN})
endfunction()

# Everywhere
find_package(Boost 1.81 REQUIRED CONFIG)
find_package(fmt REQUIRED)
find_package(glm REQUIRED)

# Window, drawing and text
quorvel_system_library(SDL2 sdl2)
quorvel_system_library(Epoxy epoxy)
quorvel_system_library(GLib glib-2.0)
quorvel_system_library(PangoCairo pangocairo pangoft2 fontconfig)

# Arithmetic and faces
find_package(Eigen3 REQUIRED NO_MODULE)
find_package(TBB REQUIRED)
quorvel_system_library(Dlib dlib-1)
find_file(DLIB_LANDMARK_MODEL shape_predictor_68_face_landmarks.dat PATH_SUFFIXES share/dlib REQUIRED)

# Pictures, video and sound
quorvel_system_library(Exif libexif)
quorvel_system_library(FFmpeg libavcodec libavdevice libavformat libavutil libswresample libswscale)
quorvel_system_library(Heif libheif)
quorvel_system_library(ImageQuant imagequant)
quorvel_system_library(Jpeg libjpeg)
quorvel_system_library(Png libpng)
quorvel_system_library(RubberBand rubberband)
find_package(GIF REQUIRED)

# Network and data
find_package(CLI11 REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(ZLIB REQUIRED)
quorvel_system_library(Curl libcurl)
quorvel_system_library(Httplib cpp-httplib)
quorvel_system_library(Toml tomlplusplus)

# Desktop
quorvel_system_library(Gtk gtk+-3.0)
quorvel_system_library(Notify libnotify)

# Tests and benchmarks
find_package(benchmark REQUIRED)
find_package(GTest REQUIRED)
# Debian's own interpreter sees Debian's modules, which one earlier on the PATH may not.
find_program(PYTHON python3 HINTS /usr/bin REQUIRED)
