#!/usr/bin/env python3
"""Compares the numerics' statistics (rank correlation with ties among them), fits,
splines and singular value decomposition (printed as JSON by numerics_probe) with numpy
and scipy, on data near zero and far from it (offsets 1e6, 1e9, 1e12). The references
centre the data before fitting: numpy.polyfit itself loses digits on raw x far from zero.

usage: compare_with_numpy.py <path of numerics_probe>
"""
import json
import subprocess
import sys

import numpy as np
from scipy.interpolate import CubicSpline, make_smoothing_spline
from scipy.stats import spearmanr

PROBE = sys.argv[1]
failures = []


def probe(args, text):
    done = subprocess.run([PROBE, *args], input=text, capture_output=True, text=True, check=True)
    return json.loads(done.stdout)


def points_text(x, y):
    return "".join(f"{a!r} {b!r}\n" for a, b in zip(x, y))


def check(name, got, want, rel, abs_tol=0.0):
    got = np.atleast_1d(np.array(got, dtype=float))
    want = np.atleast_1d(np.array(want, dtype=float))
    if got.shape != want.shape or not np.allclose(got, want, rtol=rel, atol=abs_tol):
        failures.append(f"{name}: got {got.tolist()}, want {want.tolist()}")


def r_squared(y, fitted):
    return np.corrcoef(y, fitted)[0, 1] ** 2


def poly_reference(x, y, degree):
    """Coefficients (highest first) of the least-squares polynomial of x less its mean,
    for y less its mean, and R^2."""
    m = x.mean()
    p = np.polyfit(x - m, y - y.mean(), degree)
    return p, r_squared(y - y.mean(), np.polyval(p, x - m))


def statistics(offset):
    rng = np.random.default_rng(11)
    i = np.arange(40.0)
    x = offset + i * 0.25
    u = x - offset
    y = offset + 0.3 * u ** 3 - 2 * u ** 2 + u + rng.normal(0, 2, i.size)
    got = probe(["stats"], points_text(x, y))
    tag = f"offset {offset:g}"
    for key, v in (("meanVarX", x), ("meanVarY", y)):
        check(f"{key} mean, {tag}", got[key][0], v.mean(), 1e-15)
        check(f"{key} variance, {tag}", got[key][1], np.var(v, ddof=1), 1e-9)
    check(f"standard deviations, {tag}", got["stdDev"], [np.std(x, ddof=1), np.std(y, ddof=1)], 1e-9)
    check(f"Pearson r, {tag}", got["rxy"], np.corrcoef(x, y)[0, 1], 1e-11)
    check(f"Spearman rho, {tag}", got["spearman"], spearmanr(x, y)[0], 1e-12)
    line, r2 = poly_reference(x, y, 1)
    check(f"line slope and R^2, {tag}", [got["line"][0], got["line"][2]], [line[0], r2], 1e-10)
    # A coefficient of the caller's x is as exact as the data allow: a fitted value at
    # the mean of x loses what that x loses in rounding.
    check(f"line at the mean of x, {tag}", got["line"][0] * x.mean() + got["line"][1], line[1] + y.mean(), 1e-10,
          abs(offset) * 1e-15 * 4 * abs(line[0]))
    parabola, r2 = poly_reference(x, y, 2)
    check(f"parabola x^2 and R^2, {tag}", [got["parabola"][2], got["parabola"][3]], [parabola[0], r2], 1e-9)
    cubic, r2 = poly_reference(x, y, 3)
    check(f"cubic x^3 and R^2, {tag}", [got["cubic"][3], got["cubic"][4]], [cubic[0], r2], 1e-9)
    if offset <= 1e6:  # the coefficients of the caller's x, where they still mean something
        full = np.polyfit(x - x.mean(), y, 3)
        check(f"cubic coefficients, {tag}", got["cubic"][:4], cubic_in_x(full, x.mean()), 1e-6 if offset else 1e-11)


def rank_correlation(offset):
    """Spearman's rho of data with many ties in both coordinates (values on a grid of
    halves), and of a coordinate with one value, which ranks nothing (rho 0, as r)."""
    rng = np.random.default_rng(17)
    u = rng.integers(0, 8, 60) * 0.5
    x = offset + u
    y = offset + np.round(3 * u + rng.normal(0, 2, u.size)) * 0.5
    tag = f"offset {offset:g}"
    got = probe(["stats"], points_text(x, y))
    check(f"Spearman rho with ties, {tag}", got["spearman"], spearmanr(x, y)[0], 1e-12)
    check(f"Spearman rho, y reversed, {tag}", probe(["stats"], points_text(x, 2 * offset - y))["spearman"],
          spearmanr(x, -y)[0], 1e-12)
    got = probe(["stats"], points_text(x, np.full(x.size, offset + 5)))
    check(f"Spearman rho of a constant y, {tag}", [got["spearman"], got["rxy"]], [0, 0], 0)


def cubic_in_x(p_centred, m):
    """Coefficients (lowest first) in x of the polynomial p (highest first) of x - m."""
    poly = np.poly1d(p_centred)(np.poly1d([1.0, -m]))
    return poly.coeffs[::-1]


def linearised():
    rng = np.random.default_rng(3)
    x = np.linspace(0.5, 6, 30)
    y = 4 * np.exp(-(x - 3) ** 2 / (2 * 1.2 ** 2)) * np.exp(rng.normal(0, 0.02, x.size)) + 0.5 * x
    got = probe(["linearised"], points_text(x, y))

    def line(tx, ty):
        k, d = np.polyfit(tx - tx.mean(), ty, 1)
        return k, d - k * tx.mean(), r_squared(ty, k * (tx - tx.mean()) + d)

    want = {
        "reciLin": line(x, 1 / y),
        "hyperbol": line(1 / x, y),
        "reciHyperbol": line(1 / x, 1 / y),
        "log": line(np.log(x), y),
        "reciLog": line(np.log(x), 1 / y),
    }
    b, ln_a, r2 = line(np.log(x), np.log(y))
    want["power"] = (np.exp(ln_a), b, r2)
    b, ln_a, r2 = line(x, np.log(y))
    want["exponential"] = (np.exp(ln_a), b, r2)
    for key, values in want.items():
        check(f"{key} fit", got[key], values, 1e-10)
    design = np.column_stack([np.ones_like(x), x, np.log(x)])
    c, *_ = np.linalg.lstsq(design, np.log(y), rcond=None)
    check("Hoerl fit", got["hoerl"], [np.exp(c[0]), np.exp(c[1]), c[2], r_squared(np.log(y), design @ c)], 1e-10)
    design = np.column_stack([np.ones_like(x), x, x * x])
    c, *_ = np.linalg.lstsq(design, np.log(y), rcond=None)
    sigma = np.sqrt(-1 / (2 * c[2]))
    mean = -c[1] / (2 * c[2])
    amplitude = np.exp(c[0] - c[2] * mean * mean)
    check("Gauss fit", got["gauss"], [amplitude, mean, sigma, r_squared(np.log(y), design @ c)], 1e-9)


def linearised_far():
    """Exponential and power fits on x near 1e9, where ln a lies near -700 (a is a double)
    or near -1000 (a is below every double, so the fit must be refused, not give 0)."""
    rng = np.random.default_rng(7)
    i = np.arange(30.0)
    noise = np.exp(rng.normal(0, 0.01, i.size))
    for ln_a_true in (-700.0, -1000.0):
        x = 1e9 + i * 2.5e4
        y = np.exp(ln_a_true + 0.7e-6 * x) * noise
        got = probe(["linearised"], points_text(x, y))
        xc = x - x.mean()
        b = np.dot(xc, np.log(y) - np.log(y).mean()) / np.dot(xc, xc)
        ln_a = np.log(y).mean() - b * x.mean()
        r2 = r_squared(np.log(y), b * xc)
        expect_fit(f"exponential fit, ln a {ln_a:.1f}", got["exponential"], ln_a, [b, r2])
        x = 1e9 * (1 + i / 70)
        y = np.exp(ln_a_true + 34 * np.log(x)) * noise
        got = probe(["linearised"], points_text(x, y))
        lx = np.log(x)
        lxc = lx - lx.mean()
        b = np.dot(lxc, np.log(y) - np.log(y).mean()) / np.dot(lxc, lxc)
        ln_a = np.log(y).mean() - b * lx.mean()
        r2 = r_squared(np.log(y), b * lxc)
        expect_fit(f"power fit, ln a {ln_a:.1f}", got["power"], ln_a, [b, r2])


def expect_fit(name, got, ln_a, others):
    """a = e^ln_a with the other parameters, or a refusal (null) where e^ln_a is below the
    smallest normal double."""
    if np.exp(ln_a) < np.finfo(float).tiny:
        if got is not None:
            failures.append(f"{name}: got {got}, want a refusal (a = e^{ln_a:.1f} is no double)")
        return
    if got is None:
        failures.append(f"{name}: refused, want a = e^{ln_a:.1f}")
        return
    check(f"{name} ln a", np.log(got[0]), ln_a, 1e-9)
    check(f"{name} slope and R^2", got[1:], others, 1e-6)


def splines(offset):
    rng = np.random.default_rng(5)
    x = offset + np.sort(rng.uniform(0, 20, 25))
    y = np.sin((x - offset) / 3) + rng.normal(0, 0.1, x.size)
    p, s1, sn = 0.3, 1.5, -2.0
    got = probe(["spline", repr(p), repr(s1), repr(sn)], points_text(x, y))
    t = np.array(got["t"])
    tag = f"offset {offset:g}"
    scale = np.abs(y).max()
    natural = CubicSpline(x - offset, y, bc_type="natural")(t - offset)
    check(f"natural spline, {tag}", got["natural"], natural, 0, 1e-9 * scale)
    clamped = CubicSpline(x - offset, y, bc_type=((1, s1), (1, sn)))(t - offset)
    check(f"clamped spline, {tag}", got["clamped"], clamped, 0, 1e-9 * scale)
    inside = (t >= x[0]) & (t <= x[-1])  # scipy's B-spline goes on differently outside
    smoothed = make_smoothing_spline(x - offset, y, lam=(1 - p) / p)(t[inside] - offset)
    check(f"smoothed spline, {tag}", np.array(got["smoothed"])[inside], smoothed, 0, 1e-7 * scale)


def singular_values():
    rng = np.random.default_rng(9)
    for m, n in ((7, 4), (3, 5), (6, 3), (4, 7), (3, 4)):
        a = rng.normal(size=(m, n))
        if (m, n) == (6, 3):
            a[:, 2] = a[:, 0] - 2 * a[:, 1]  # rank 2: the solution of smallest length
        b = rng.normal(size=m)
        text = f"{m} {n}\n" + "".join(" ".join(repr(v) for v in row) + "\n" for row in a) + " ".join(map(repr, b))
        got = probe(["svd"], text)
        w = np.array(got["w"])
        u = np.array(got["u"]).reshape(m, n)
        v = np.array(got["v"]).reshape(n, n)
        want_w = np.zeros(n)
        sv = np.linalg.svd(a, compute_uv=False)
        want_w[: sv.size] = sv
        check(f"singular values {m}x{n}", w, want_w, 0, 1e-12)
        check(f"U diag(W) V^T is A, {m}x{n}", u @ np.diag(w) @ v.T, a, 0, 1e-12)
        check(f"V orthogonal, {m}x{n}", v.T @ v, np.eye(n), 0, 1e-12)
        # The columns of U that belong to singular values clear of 0 are orthonormal;
        # past the m-th (fewer rows than columns) the values are 0 and the columns too.
        kept = w > 1e-10 * w.max()
        check(f"U orthonormal, {m}x{n}", u[:, kept].T @ u[:, kept], np.eye(kept.sum()), 0, 1e-12)
        if m < n:
            check(f"singular values past the rank are 0, {m}x{n}", w[m:], np.zeros(n - m), 0, 0)
            check(f"columns of U past the rank are 0, {m}x{n}", u[:, m:], np.zeros((m, n - m)), 0, 0)
        x, *_ = np.linalg.lstsq(a, b, rcond=1e-12)
        check(f"least-squares solution {m}x{n}", got["x"], x, 0, 1e-10)


for offset in (0.0, 1e6, 1e9, 1e12):
    statistics(offset)
    splines(offset if offset <= 1e6 else 0.0)  # knots 1e9 apart from zero keep few digits of x
    rank_correlation(offset)
linearised()
linearised_far()
singular_values()

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("numerics agree with numpy and scipy")
