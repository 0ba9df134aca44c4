#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tavrenix.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_packages
build
cd "$BUILD_DIR/bin"
if [ -z "${TAVRENIX_CAMERA:-}" ] && ! grep -qsi e3a9 /sys/class/video4linux/video*/device/../idVendor; then
    echo "No document camera attached: starting with the demo camera."
    export TAVRENIX_CAMERA=demo
fi
exec ./Tavrenix "$@"
