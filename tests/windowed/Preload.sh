# Sourced by the windowed tests: sr runs the program given as $prog.
# Under the address sanitizer leaks are checked at exit, when SDL has already unloaded Mesa's driver:
# what the driver's globals held would show as leaks from a module nobody can name or suppress.
# Loaded first (after the sanitizer's runtime, which must lead), the driver stays to the end.
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
preload=${LD_PRELOAD:-}
if asan=$(ldd "$prog" | awk '/libasan/ {print $3; exit}') && [[ -n $asan ]]; then
  glx=$(ldconfig -p | awk '/libGLX_mesa\.so\.0 / {print $NF; exit}')
  driver="$(dirname "${glx:-/usr/lib/x86_64-linux-gnu/libGLX_mesa.so.0}")/dri/swrast_dri.so"
  [[ -e $driver ]] || { echo "windowed test: no Mesa driver at $driver" >&2; exit 1; }
  preload="$asan $driver"
fi
sr() { LD_PRELOAD=$preload "$prog" "$@"; }
# In the background (sr_exec ... &), $! is the game's own pid, to signal.
sr_exec() { LD_PRELOAD=$preload exec "$prog" "$@"; }
