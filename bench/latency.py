"""bench/compare --latency MS: the scan over a slow file system.

The tree is mirrored through slowfs (tests/support/slowfs), which adds MS
milliseconds to every lookup, getattr, opendir and readdir and serves requests
on many threads, as a network share does. Every timed run gets a fresh mount,
so no run finds the kernel's caches warmed by another; the mount is not timed.
scan_bench (with --trace), plain_walk (a bare 64-thread walker with the scan's
counting rules), gdu -n -p and du -s --apparent-size run in alternated rounds.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

LATENCY_GOALS = [("time vs plain 64-thread walk", "plain_walk", 1.0),
                 ("time vs gdu -n -p", "gdu", 0.5)]


def build_dir(repo):
    return os.environ.get("RIZUROZ_BUILD_DIR") or os.path.join(repo, "build")


def slowfs_path(repo):
    return os.path.join(build_dir(repo), "tests", "support", "slowfs", "slowfs")


def unavailable(repo):
    """Why slowfs cannot be mounted here, or None."""
    if not os.access(slowfs_path(repo), os.X_OK):
        return "no slowfs at %s (build with libfuse3-dev installed)" % slowfs_path(repo)
    if not os.access("/dev/fuse", os.R_OK | os.W_OK):
        return "/dev/fuse is missing or not usable, so nothing can be mounted with FUSE"
    if not shutil.which("fusermount3"):
        return "fusermount3 (Debian package fuse3) is not installed"
    return None


def install_peers(repo):
    """gdu is a peer of the benches only: installed here, not with the tests."""
    if shutil.which("gdu"):
        return
    subprocess.run(["bash", "-c", 'RIZUROZ_ROOT="$1"; source "$1/scripts/deps.sh"; '
                    'rizuroz_install_missing gdu', "-", repo], check=False)


class Mount:
    """A slowfs mount of `source` with `latency_ms`, for one run."""

    def __init__(self, repo, source, latency_ms):
        self.point = tempfile.mkdtemp(prefix="rizuroz-slowfs-")
        before = os.stat(self.point).st_dev
        self.child = subprocess.Popen(
            [slowfs_path(repo), "--source=" + source,
             "--latency-us=%d" % round(latency_ms * 1000), self.point, "-f",
             "-o", "max_threads=256"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        end = time.monotonic() + 20
        while os.stat(self.point).st_dev == before:
            if self.child.poll() is not None or time.monotonic() > end:
                self.close()
                raise RuntimeError("slowfs did not mount %s" % source)
            time.sleep(0.01)

    def close(self):
        subprocess.run(["fusermount3", "-u", "-z", self.point],
                       stderr=subprocess.DEVNULL, check=False)
        if self.child.poll() is None:
            self.child.terminate()
        self.child.wait()
        os.rmdir(self.point)


def commands(compare, args, point):
    build = build_dir(compare.REPO)
    skip_dot = [] if args.count_dot else ["--skip-dot"]
    found = [compare.Command("scan_bench", [args.scan_bench, "--trace", point],
                             keep_output=True),
             compare.Command("plain_walk", [os.path.join(build, "bench", "plain_walk")]
                             + skip_dot + [point]),
             compare.Command("du", ["du", "-s", "--apparent-size", "-B1", point])]
    if shutil.which("gdu"):
        found.insert(2, compare.Command("gdu", ["gdu", "-n", "-p", point]))
    return found


def measure(compare, args, tree, cmds):
    """Alternated rounds; du, the slowest by far, may take fewer (--du-runs)."""
    for r in range(args.runs):
        print("  latency round %d of %d" % (r + 1, args.runs), file=sys.stderr,
              flush=True)
        shift = r % len(cmds)
        for c in cmds[shift:] + cmds[:shift]:
            if c.failure is not None or (c.name == "du" and r >= args.du_runs):
                continue
            mount = Mount(compare.REPO, tree, args.latency)
            try:
                argv = [mount.point if a == "@MOUNT@" else a for a in c.argv]
                run = compare.run_once(argv, c.keep_output)
            finally:
                mount.close()
            if compare.check(c, run):
                c.runs.append(run)


def run(compare, args, tree, marker):
    why = unavailable(compare.REPO)
    if why:
        print("compare: --latency needs slowfs: %s" % why, file=sys.stderr)
        return False
    install_peers(compare.REPO)
    print("== latency %g ms on every lookup, getattr, opendir and readdir "
          "(slowfs, a fresh mount for every run)" % args.latency)
    compare.header(tree, marker, args.runs, args.cores, warm=False)
    cmds = commands(compare, args, "@MOUNT@")
    if args.du_runs < args.runs:
        print("du: %d timed runs" % args.du_runs)
    if args.du_runs == 0:
        cmds = [c for c in cmds if c.name != "du"]
    measure(compare, args, tree, cmds)
    compare.table(cmds)
    compare.scan_result(cmds[0], None)
    compare.traces(cmds[0])
    for text, peer, limit in LATENCY_GOALS:
        print(compare.goal_line("latency %g ms" % args.latency, text, limit,
                                compare.ratio_to(cmds, peer)))
    return not any(c.failure for c in cmds)
