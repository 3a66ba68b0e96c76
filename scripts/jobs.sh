# Sourced by the build scripts: how many jobs a build and CTest run, JOBS=N from the
# environment, by default one per core.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
if [[ ! $jobs =~ ^[1-9][0-9]*$ ]]; then
    echo "JOBS must be a whole number of jobs, 1 or more: $jobs" >&2
    exit 2
fi
