#!/usr/bin/env python3
"""Turns the figures of scripts/bench into its results.

  bench_report.py callgrind OUT --frames N
      Splits the instructions callgrind collected in venue_bench's measured
      frames (--toggle-collect=MeasuredFrame*) into the engine's own and the
      driver's, and prints them per frame as JSON.

  bench_report.py summary DIR
      Reads DIR/<venue>-scale<N>.json (venue_bench --json),
      DIR/<venue>-callgrind.json and DIR/octree_bench.json, and writes
      DIR/bench.txt (the table), DIR/bench.json (everything, with the fits)
      and DIR/frame_vs_triangles.dat and .gp for gnuplot.
"""
import glob
import json
import os
import re
import sys

# Libraries the engine calls for itself (maths, memory, strings): their
# instructions, when the engine calls them directly, count as the engine's.
RUNTIME = ("libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux")


def parse_callgrind(path, binary, region="MeasuredFrame()"):
    """Self cost per object, and the inclusive cost of every call edge that
    leaves the binary from inside the collected region, grouped by the
    callee's object and by callee name. Calls made by the functions that lead
    to the region (main and what runs it) carry the region's cost in theirs
    and are left out."""
    # The id spaces of objects, files and functions are separate.
    spaces = {k: {} for k in ("ob", "fl", "fn")}

    def named(kind, spec):
        m = re.match(r"\((\d+)\)(?: (.*))?$", spec)
        if not m:
            return spec
        table = spaces[kind]
        if m.group(2) is not None:
            table[m.group(1)] = m.group(2)
        return table.get(m.group(1), spec)

    self_cost = {}
    edges = []          # (caller object, caller fn, callee object, callee fn, inclusive Ir)
    total = 0
    ob = fn = None
    call_ob = call_fn = None
    pending_call = False
    with open(path) as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line[0] == "#":
                continue
            if line.startswith("ob="):
                ob = named("ob", line[3:])
            elif line.startswith("fn="):
                fn = named("fn", line[3:])
            elif line.startswith(("fl=", "fi=", "fe=")):
                named("fl", line[3:])
            elif line.startswith("cob="):
                call_ob = named("ob", line[4:])
            elif line.startswith(("cfi=", "cfl=")):
                named("fl", line[4:])
            elif line.startswith("cfn="):
                call_fn = named("fn", line[4:])
            elif line.startswith("calls="):
                pending_call = True
            elif line.startswith(("summary:", "totals:")):
                total = int(line.split()[1])
            elif line[0].isdigit() or line[0] in "+-*":
                parts = line.split()
                cost = int(parts[1]) if len(parts) > 1 else 0
                if pending_call:
                    callee_ob = call_ob if call_ob is not None else ob
                    edges.append((ob, fn, callee_ob, call_fn, cost))
                    pending_call = False
                    call_ob = call_fn = None
                else:
                    self_cost[ob] = self_cost.get(ob, 0) + cost
            # events:, positions:, desc:, jump= ... carry nothing we need
    callers = {}
    for e in edges:
        callers.setdefault(e[3], set()).add(e[1])
    ancestors, todo = set(), [region]
    while todo:
        for c in callers.get(todo.pop(), ()):
            if c not in ancestors and c != region:
                ancestors.add(c)
                todo.append(c)
    edges_out = {}      # callee object -> inclusive Ir, for calls from the binary
    calls_to = {}       # callee function -> inclusive Ir, for calls from the binary
    for caller_ob, caller_fn, callee_ob, callee_fn, cost in edges:
        if caller_fn in ancestors or not (caller_ob or "").endswith("/" + binary):
            continue
        if callee_ob != caller_ob:
            key = os.path.basename(callee_ob or "???")
            edges_out[key] = edges_out.get(key, 0) + cost
        calls_to[callee_fn] = calls_to.get(callee_fn, 0) + cost
    return self_cost, edges_out, calls_to, total


def callgrind(argv):
    path = argv[0]
    frames = int(argv[argv.index("--frames") + 1])
    binary = "venue_bench"
    self_cost, edges_out, calls_to, total = parse_callgrind(path, binary)
    own = sum(c for o, c in self_cost.items() if o and o.endswith("/" + binary))
    runtime = sum(c for o, c in edges_out.items() if o.startswith(RUNTIME))
    engine = own + runtime
    if total == 0:
        total = sum(self_cost.values())
    out = {
        "frames": frames,
        "instructions_total": total,
        "per_frame": {
            "total": total / frames,
            "engine": engine / frames,
            "engine_own_code": own / frames,
            "engine_runtime_calls": runtime / frames,
            "driver": (total - engine) / frames,
            "scene_update": calls_to.get("Scene::Update()", 0) / frames,
            "scene_draw": calls_to.get("Scene::Draw()", 0) / frames,
        },
        "engine_share": engine / total if total else 0,
        "driver_by_object": {o: c / frames for o, c in sorted(edges_out.items(), key=lambda x: -x[1])
                             if not o.startswith(RUNTIME)},
    }
    print(json.dumps(out, indent=1))


def fit(points):
    """Least squares ms = a + b * triangles over (triangles, ms) points."""
    n = len(points)
    if n < 2:
        return None
    sx = sum(p[0] for p in points)
    sy = sum(p[1] for p in points)
    sxx = sum(p[0] * p[0] for p in points)
    sxy = sum(p[0] * p[1] for p in points)
    d = n * sxx - sx * sx
    if d == 0:
        return None
    b = (n * sxy - sx * sy) / d
    a = (sy - b * sx) / n
    mean = sy / n
    ss_tot = sum((p[1] - mean) ** 2 for p in points)
    ss_res = sum((p[1] - a - b * p[0]) ** 2 for p in points)
    return {"a_ms": a, "b_ms_per_triangle": b, "ms_per_million_triangles": b * 1e6,
            "r2": 1 - ss_res / ss_tot if ss_tot else 1.0, "points": n}


def has_ordered(r):
    return "ordered" in r["limit"]


def ordered(r):
    """The order-keeping limit's figures (limit.ordered of venue_bench --json)."""
    return r["limit"]["ordered"]


def has_immediate(r):
    return "ordered_immediate" in r["limit"]


def immediate(r):
    """The order-keeping limit sent in immediate mode (limit.ordered_immediate)."""
    return r["limit"]["ordered_immediate"]


def pixels(d):
    """Pixels differing at all from the real picture, start and path max,
    each with the pixels beyond the tolerance in brackets."""
    return "%d (%d), %d (%d)" % (d["start_differing"], d["start_beyond_tolerance"],
                                 d["path_max_differing"], d["path_max_beyond_tolerance"])


def summary(argv):
    d = argv[0]
    runs = {}
    for path in sorted(glob.glob(os.path.join(d, "*-scale*.json"))):
        with open(path) as f:
            r = json.load(f)
        runs.setdefault(r["venue"], []).append(r)
    for v in runs.values():
        v.sort(key=lambda r: r["scale"])
    profiles = {}
    for path in glob.glob(os.path.join(d, "*-callgrind.json")):
        with open(path) as f:
            profiles[os.path.basename(path).split("-callgrind")[0]] = json.load(f)
    octree = None
    if os.path.exists(os.path.join(d, "octree_bench.json")):
        with open(os.path.join(d, "octree_bench.json")) as f:
            octree = json.load(f)

    lines = []
    w = lines.append
    any_run = next((r for v in runs.values() for r in v), None)
    if any_run:
        m = any_run["machine"]
        w("machine: %d cpus, %s; %s; %s; window %d x %d" % (
            m["nproc"], m["cpu"], m["gl_renderer"], m["gl_version"], m["width"], m["height"]))
        w("frames per phase: %d after %d warm-up, real, limit and order-keeping limit frames "
          "(from vertex buffers, then in immediate mode) in turn; load: median of %d runs" % (any_run["frames"], any_run["warm_up_frames"], any_run["load"]["runs"]))
        w("load average of the machine (1, 5, 15 min) before / after each run: " + "; ".join(
            "%s %d: %s / %s" % (r["venue"], r["scale"], r["machine"].get("load_average_before", "?"),
                                r["machine"].get("load_average_after", "?"))
            for v in runs.values() for r in v))
        w("")
    fits = {}
    for venue, rs in runs.items():
        rows = [
            ("objects / triangles stored", lambda r: "%d / %d" % (
                r["scene"]["objects"], r["scene"]["stored_triangles"])),
            ("load: Venue::Load ms", lambda r: "%.1f" % r["load"]["venue_ms"]["median"]),
            ("load: limit ms (read + upload)", lambda r: "%.1f" % r["load"]["limit_ms"]["median"]),
            ("load: ratio", lambda r: "%.2f" % r["load"]["ratio"]),
            ("load: MB read / MB texels", lambda r: "%.1f / %.1f" % (
                r["load"]["bytes_read"] / 1e6, r["load"]["texel_bytes"] / 1e6)),
            ("frame start: median / p95 ms", lambda r: "%.2f / %.2f" % (
                r["frame"]["start"]["median_ms"], r["frame"]["start"]["p95_ms"])),
            ("frame path: median / p95 ms", lambda r: "%.2f / %.2f" % (
                r["frame"]["path"]["median_ms"], r["frame"]["path"]["p95_ms"])),
            ("triangles: start / path mean", lambda r: "%d / %d" % (
                r["frame"]["start"]["triangles"], r["frame"]["path"]["triangles"])),
            ("start: begin/end, binds, calls", lambda r: "%d, %d, %d" % (
                r["frame"]["start"]["begin_end"], r["frame"]["start"]["binds"],
                r["frame"]["start"]["draw_calls"])),
            ("limit start: median / p95 ms", lambda r: "%.2f / %.2f" % (
                r["limit"]["start"]["median_ms"], r["limit"]["start"]["p95_ms"])),
            ("limit path: median / p95 ms", lambda r: "%.2f / %.2f" % (
                r["limit"]["path"]["median_ms"], r["limit"]["path"]["p95_ms"])),
            ("limit: triangles, binds, calls", lambda r: "%d, %d, %d" % (
                r["limit"]["start"]["triangles"], r["limit"]["start"]["binds"],
                r["limit"]["start"]["draw_calls"])),
            ("ratio real / limit: start, path", lambda r: "%.2f, %.2f" % (
                r["limit"]["ratio_start"], r["limit"]["ratio_path"])),
            ("pixels differing (beyond 8 steps)", lambda r: pixels(r["image"])),
            ("path: begin/end, binds, cull changes", lambda r: "%d, %d, %d" % (
                r["frame"]["path"]["begin_end"], r["frame"]["path"]["binds"],
                r["frame"]["path"].get("cull_changes", 0))),
            ("ordered start: median / p95 ms", lambda r: "%.2f / %.2f" % (
                ordered(r)["start"]["median_ms"], ordered(r)["start"]["p95_ms"])),
            ("ordered path: median / p95 ms", lambda r: "%.2f / %.2f" % (
                ordered(r)["path"]["median_ms"], ordered(r)["path"]["p95_ms"])),
            ("ordered: draws, texture changes", lambda r: "%d, %d" % (
                ordered(r)["start"]["draw_calls"], ordered(r)["start"]["texture_changes"])),
            ("ordered path: draws, tex changes", lambda r: "%d, %d" % (
                ordered(r)["path"]["draw_calls"], ordered(r)["path"]["texture_changes"])),
            ("real / ordered median: start, path", lambda r: "%.2f, %.2f" % (
                ordered(r)["ratio_start"], ordered(r)["ratio_path"])),
            ("real / ordered p95: start, path", lambda r: "%.2f, %.2f" % (
                ordered(r)["ratio_start_p95"], ordered(r)["ratio_path_p95"])),
            ("ordered pixels (beyond 8 steps)", lambda r: pixels(ordered(r))),
            ("immediate start: median / p95 ms", lambda r: "%.2f / %.2f" % (
                immediate(r)["start"]["median_ms"], immediate(r)["start"]["p95_ms"])),
            ("immediate path: median / p95 ms", lambda r: "%.2f / %.2f" % (
                immediate(r)["path"]["median_ms"], immediate(r)["path"]["p95_ms"])),
            ("real / immediate median: start, path", lambda r: "%.2f, %.2f" % (
                immediate(r)["ratio_start"], immediate(r)["ratio_path"])),
            ("real / immediate p95: start, path", lambda r: "%.2f, %.2f" % (
                immediate(r)["ratio_start_p95"], immediate(r)["ratio_path_p95"])),
            ("immediate pixels (beyond 8 steps)", lambda r: pixels(immediate(r))),
        ]
        rows = [row for row in rows if "ordered" not in row[0] or all(has_ordered(r) for r in rs)]
        rows = [row for row in rows
                if "immediate" not in row[0] or all(has_immediate(r) for r in rs)]
        w("%-34s" % venue + "".join("%20s" % ("scale %d" % r["scale"]) for r in rs))
        for label, cell in rows:
            w("  %-32s" % label + "".join("%20s" % cell(r) for r in rs))
        notes = sorted({n for r in rs for n in r["limit"]["not_gathered"]})
        if notes:
            w("  not gathered for the limit: " + ", ".join(notes))
        # Both frames against the triangles the real frame draws: the limit
        # draws the same picture (its own count adds the second winding of
        # two-sided faces and the octree leaves out of view).
        f = {
            "real_start": fit([(r["frame"]["start"]["triangles"], r["frame"]["start"]["median_ms"])
                               for r in rs]),
            "real_path": fit([(r["frame"]["path"]["triangles"], r["frame"]["path"]["median_ms"])
                              for r in rs]),
            "limit_start": fit([(r["frame"]["start"]["triangles"], r["limit"]["start"]["median_ms"])
                                for r in rs]),
            "limit_path": fit([(r["frame"]["path"]["triangles"], r["limit"]["path"]["median_ms"])
                               for r in rs]),
            "load": fit([(r["scene"]["stored_triangles"], r["load"]["venue_ms"]["median"])
                         for r in rs]),
            "load_limit": fit([(r["scene"]["stored_triangles"], r["load"]["limit_ms"]["median"])
                               for r in rs]),
        }
        fits[venue] = f
        w("  fit ms = a + b * triangles (least squares over the scales):")
        for k, v in f.items():
            if v:
                w("    %-11s a = %7.3f ms  b = %8.3f ms per million triangles  r2 = %.3f" % (
                    k, v["a_ms"], v["ms_per_million_triangles"], v["r2"]))
        p = profiles.get(venue)
        if p:
            pf = p["per_frame"]
            w("  instructions per frame (callgrind, %d frames, llvmpipe on the calling thread): "
              "total %.1f M, engine %.2f M (%.2f%%: own code %.2f M, runtime calls %.2f M), "
              "driver %.1f M; Scene::Update %.2f M, Scene::Draw %.1f M (inclusive)" % (
                  p["frames"], pf["total"] / 1e6, pf["engine"] / 1e6, 100 * p["engine_share"],
                  pf["engine_own_code"] / 1e6, pf["engine_runtime_calls"] / 1e6,
                  pf["driver"] / 1e6, pf["scene_update"] / 1e6, pf["scene_draw"] / 1e6))
        w("")
    if octree:
        w("octree_bench (Cull + Draw + glFinish of a 4096-triangle tree):")
        for b in octree.get("benchmarks", []):
            w("  %-14s %-6s %10.2f %s  leaves drawn %d" % (
                b["name"], b.get("label", ""), b["real_time"], b["time_unit"],
                int(b.get("leavesDrawn", 0))))
        w("")
    perf = os.path.join(d, "perf.txt")
    if os.path.exists(perf):
        with open(perf) as f:
            w(f.read().strip())
    text = "\n".join(lines)
    with open(os.path.join(d, "bench.txt"), "w") as f:
        f.write(text + "\n")
    with open(os.path.join(d, "bench.json"), "w") as f:
        json.dump({"runs": runs, "fits": fits, "callgrind": profiles, "octree_bench": octree}, f,
                  indent=1)
    # gnuplot: frame time against triangles, real and limit, per venue.
    with open(os.path.join(d, "frame_vs_triangles.dat"), "w") as f:
        for venue, rs in runs.items():
            for kind in ("real", "limit"):
                f.write("# %s %s: triangles ms scale\n" % (venue, kind))
                for r in rs:
                    t = r["frame"]["path"]["triangles"]
                    ms = r["frame" if kind == "real" else "limit"]["path"]["median_ms"]
                    f.write("%d %.4f %d\n" % (t, ms, r["scale"]))
                f.write("\n\n")
    plots = []
    index = 0
    for venue, rs in runs.items():
        xs = [r["frame"]["path"]["triangles"] for r in rs]
        for kind in ("real", "limit"):
            fv = fits.get(venue, {}).get("%s_path" % kind)
            plots.append("'frame_vs_triangles.dat' index %d using 1:2 with points pointtype 7 "
                         "linetype %d title '%s %s'" % (index, index + 1, venue, kind))
            if fv:
                plots.append("[x=%g:%g] %g + %g * x with lines linetype %d dashtype 2 "
                             "title '%s %s fit: %.2f + %.3g ms per 1000 triangles'" % (
                                 min(xs), max(xs), fv["a_ms"], fv["b_ms_per_triangle"],
                                 index + 1, venue, kind, fv["a_ms"],
                                 fv["b_ms_per_triangle"] * 1000))
            index += 1
    with open(os.path.join(d, "frame_vs_triangles.gp"), "w") as f:
        f.write("set terminal png size 900,600\n")
        f.write("set output 'frame_vs_triangles.png'\n")
        f.write("set title 'Frame time (median along the camera path) against the triangles the "
                "frame draws'\n")
        f.write("set xlabel 'triangles per frame'\nset ylabel 'ms'\nset key left top\nset grid\n")
        f.write("plot " + ", \\\n     ".join(plots) + "\n")
    print(text)


def main():
    if len(sys.argv) < 3 or sys.argv[1] not in ("callgrind", "summary"):
        print(__doc__)
        return 2
    (callgrind if sys.argv[1] == "callgrind" else summary)(sys.argv[2:])
    return 0


if __name__ == "__main__":
    sys.exit(main())
