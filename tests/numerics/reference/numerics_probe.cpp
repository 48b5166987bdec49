// Prints the numerics' statistics (rank correlation among them), fits, splines and singular value decomposition of
// the data on standard input as JSON, for compare_with_numpy.py to check against an
// independent computation.
//   numerics_probe stats | linearised        lines "x y"
//   numerics_probe spline p slope1 slopeN    lines "x y"
//   numerics_probe svd                       "m n", m rows of n numbers, m numbers b
#include <cmath>
#include <cstdio>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "numerics/CurveFit.h"
#include "numerics/Matrix.h"
#include "numerics/Vector.h"

namespace {

// Turns points or a matrix read from standard input into one JSON object on standard output. main
// picks the mode, the mode's function reads its input, runs the numerics and hands each result to
// a shared Json, and the collected text is printed once at the end. Entries appear in the order
// they were added. A fit that raises becomes null under its own key, so one refused fit doesn't
// cost the results of the others.
class Json {
public:
    // Each number is formatted by itself, so a value that isn't finite becomes null in its own
    // place and the others keep their positions. An empty vector gives [].
    void Add(const std::string& key, const std::vector<double>& values) {
        std::ostringstream o;
        o << '[';
        for (std::size_t i = 0; i < values.size(); ++i) o << (i ? ", " : "") << Number(values[i]);
        o << ']';
        Put(key, o.str());
    }
    void Add(const std::string& key, double value) { Put(key, Number(value)); }
    // The values a fit leaves, or null when it raises.
    void Fit(const std::string& key, const std::function<std::vector<double>()>& fit) {
        // fit() has returned before Add touches the text, so an exception leaves no half-written
        // entry and the key is then written once, with null.
        try {
            Add(key, fit());
        } catch (const std::exception&) {
            Put(key, "null");
        }
    }
    std::string Text() const { return "{" + body_ + "}"; }

private:
    // JSON has no NaN or infinity, hence null. Seventeen significant digits are enough to read
    // back the same double, so the comparison sees no rounding from the printing.
    static std::string Number(double v) {
        if (!std::isfinite(v)) return "null";
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return buf;
    }
    // Keys and values go in unescaped: a key must be plain text and a value finished JSON. The
    // separator depends on whether the body is still empty, which gives "a": 1, "b": 2 without a
    // comma at either end.
    void Put(const std::string& key, const std::string& value) {
        body_ += (body_.empty() ? "\"" : ", \"") + key + "\": " + value;
    }
    std::string body_;
};

// Reads until the input ends or something isn't a number; an x without its y is dropped. The
// points are kept twice, as the fit takes them in one by one while the callers also need the plain
// coordinates.
void ReadPoints(TCurveFit& fit, std::vector<double>& xs, std::vector<double>& ys) {
    double x, y;
    while (std::cin >> x >> y) {
        fit.EnterStatValue(x, y);
        xs.push_back(x);
        ys.push_back(y);
    }
}

std::vector<double> MeanVar(const std::vector<double>& values) {
    TVector v(nullptr);
    v.Resize(static_cast<int>(values.size()));
    // TVector counts its elements from 1, the std::vector from 0.
    for (std::size_t i = 0; i < values.size(); ++i) v.SetVal(static_cast<int>(i) + 1, values[i]);
    double mean = 0, var = 0;
    v.MeanVar(1, v.NrOfElem(), mean, var);
    return {mean, var};
}

void Stats(Json& out) {
    TCurveFit f(nullptr);
    std::vector<double> xs, ys;
    ReadPoints(f, xs, ys);
    out.Add("meanVarX", MeanVar(xs));
    out.Add("meanVarY", MeanVar(ys));
    out.Add("stdDev", {f.GetStdDevX(), f.GetStdDevY()});
    out.Add("rxy", f.GetRxy());
    out.Add("spearman", f.GetSpearman());
    out.Fit("line", [&] {
        double k, d, r2;
        f.CalcLinFit(k, d, r2);
        return std::vector<double>{k, d, r2};
    });
    out.Fit("parabola", [&] {
        double a0, a1, a2, r2;
        f.CalcParabolFit(a0, a1, a2, r2);
        return std::vector<double>{a0, a1, a2, r2};
    });
    out.Fit("cubic", [&] {
        double c[4], r2;
        // This fit reports a refusal by its return value. Throwing here turns that into the same
        // null that Fit writes for the ones that raise.
        if (!f.CalcPolyFit(3, c, r2)) throw std::runtime_error("refused");
        return std::vector<double>{c[0], c[1], c[2], c[3], r2};
    });
}

void Linearised(Json& out) {
    TCurveFit f(nullptr);
    std::vector<double> xs, ys;
    ReadPoints(f, xs, ys);
    using Two = void (TCurveFit::*)(double&, double&, double&) const;
    // These seven fits share one signature, two parameters and r2, so a table of member pointers
    // lets a single loop run them. The fits with three parameters follow separately below.
    const std::pair<const char*, Two> twos[] = {
        {"reciLin", &TCurveFit::CalcReciLinFit}, {"hyperbol", &TCurveFit::CalcHyperbolFit},
        {"reciHyperbol", &TCurveFit::CalcReciHyperbolFit}, {"log", &TCurveFit::CalcLogFit},
        {"reciLog", &TCurveFit::CalcReciLogFit}, {"power", &TCurveFit::CalcPowerFit},
        {"exponential", &TCurveFit::CalcExponentialFit}};
    for (const auto& named : twos) {
        const Two fit = named.second;
        out.Fit(named.first, [&] {
            double a, b, r2;
            (f.*fit)(a, b, r2);
            return std::vector<double>{a, b, r2};
        });
    }
    out.Fit("hoerl", [&] {
        double a, b, c, r2;
        f.CalcHoerlFit(a, b, c, r2);
        return std::vector<double>{a, b, c, r2};
    });
    out.Fit("gauss", [&] {
        double a, m, s, r2;
        f.CalcGaussFit(a, m, s, r2);
        return std::vector<double>{a, m, s, r2};
    });
}

// Samples three curves at the same positions t from one TCurveFit. The settings build up: the
// smoothed curve is computed with the end slopes set for the clamped one still in place.
void Spline(Json& out, double p, double slope1, double slopeN) {
    TCurveFit f(nullptr);
    std::vector<double> xs, ys;
    ReadPoints(f, xs, ys);
    double lo = xs[0], hi = xs[0];
    for (double x : xs) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
    std::vector<double> t;
    // Takes 45 positions a fortieth of the range apart, two of them beyond each end, so that
    // extrapolation is compared too. For x from 0 to 80 they run from -4 to 84 in steps of 2.
    for (int i = -2; i <= 42; ++i) t.push_back(lo + (hi - lo) * i / 40.0);
    out.Add("t", t);
    auto sample = [&](const std::function<double(double)>& s) {
        std::vector<double> v;
        for (double ti : t) v.push_back(s(ti));
        return v;
    };
    out.Add("natural", sample([&](double x) { return f.CubicSpline(x); }));
    // Both ends must stop being natural for the given slopes to count, and the natural curve has
    // to be sampled before this.
    f.SetNatural1(false);
    f.SetNaturalN(false);
    f.SetY1Dash(slope1);
    f.SetYNDash(slopeN);
    out.Add("clamped", sample([&](double x) { return f.CubicSpline(x); }));
    f.SetSplineSmoothing(p);
    out.Add("smoothed", sample([&](double x) { return f.SmoothedSpline(x); }));
}

void Svd(Json& out) {
    int m = 0, n = 0;
    std::cin >> m >> n;
    TMatrix a(nullptr), u(nullptr), v(nullptr);
    // TMatrix takes the column first, in Resize as in SetVal and GetVal, so m rows of n numbers
    // become Resize(n, m).
    a.Resize(n, m);
    for (int r = 1; r <= m; ++r)
        for (int c = 1; c <= n; ++c) {
            double e;
            std::cin >> e;
            a.SetVal(c, r, e);
        }
    TVector b(nullptr), w(nullptr), x(nullptr);
    b.Resize(m);
    for (int r = 1; r <= m; ++r) {
        double e;
        std::cin >> e;
        b.SetVal(r, e);
    }
    // When either step refuses, nothing has been added yet and the output is an empty object,
    // still with exit code 0.
    if (!SingValDecomp(&a, &u, &w, &v) || !SingValEquSolve(&u, &w, &v, &b, &x)) return;
    std::vector<double> ws, us, vs, xs;
    for (int k = 1; k <= n; ++k) ws.push_back(w.GetVal(k));
    for (int r = 1; r <= m; ++r)  // U row by row, as numpy holds it
        for (int c = 1; c <= n; ++c) us.push_back(u.GetVal(c, r));
    for (int r = 1; r <= n; ++r)
        for (int c = 1; c <= n; ++c) vs.push_back(v.GetVal(c, r));
    for (int k = 1; k <= n; ++k) xs.push_back(x.GetVal(k));
    out.Add("w", ws);
    out.Add("u", us);
    out.Add("v", vs);
    out.Add("x", xs);
}

}  // namespace

// Spline needs argc 5: the program name, the mode and its three numbers. With fewer or more it
// ends like an unknown mode, with the usage on standard error, no JSON and exit code 2.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    Json out;
    if (mode == "stats") Stats(out);
    else if (mode == "linearised") Linearised(out);
    else if (mode == "spline" && argc == 5) Spline(out, std::stod(argv[2]), std::stod(argv[3]), std::stod(argv[4]));
    else if (mode == "svd") Svd(out);
    else {
        std::cerr << "usage: numerics_probe stats | linearised | spline p slope1 slopeN | svd\n";
        return 2;
    }
    std::cout << out.Text() << '\n';
    return 0;
}
