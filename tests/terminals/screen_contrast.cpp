// Reads a screenshot of zsolve's result screen (binary PPM) and measures, from the pixels, the
// contrast of the characters drawn on the terminal's background. The background is the most
// frequent colour; rows and columns mostly of other colours (scroll bars, borders, menus) are
// left out; the rest falls into bands, one per group of text lines between blank lines:
//   1 the heading and its rule, 2 the form of the equation, 3 the prompts and entries,
//   4 the result, 5 the closing prompt (with the cursor, which is not measured).
// Each colour a band is drawn in (an ink) is the farthest from the background along its own
// direction: the pixels between are its edges blended into the background.
// Prints one line of figures; exits with 1 when a check fails:
//   every ink of bands 1-4 reaches 4.5:1 on the background;
//   the heading, the form and the result each have an ink unlike the grey of the prompts, or
//   are drawn in bold, with many more wide strokes than the prompts.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

struct Colour {
  int r = 0, g = 0, b = 0;
  friend bool operator<(const Colour& x, const Colour& y) {
    return std::tie(x.r, x.g, x.b) < std::tie(y.r, y.g, y.b);
  }
  friend bool operator==(const Colour& x, const Colour& y) = default;
};

struct Image {
  int width = 0, height = 0;
  std::vector<Colour> pixels;
  const Colour& At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

bool ReadPpm(const char* path, Image& image) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maximum = 0;
  in >> magic >> image.width >> image.height >> maximum;
  in.get();
  if (magic != "P6" || maximum != 255 || image.width <= 0 || image.height <= 0) return false;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(image.width * image.height * 3));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) return false;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    image.pixels.push_back({bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return true;
}

double Linear(int component) {
  const double c = component / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const Colour& c) {
  return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(const Colour& a, const Colour& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double Distance(const Colour& a, const Colour& b) {
  const double dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return std::sqrt(dr * dr + dg * dg + db * db);
}

// How far p is from the line between the background and the ink, and where along it it lies.
bool IsBlend(const Colour& p, const Colour& background, const Colour& ink) {
  const double kr = ink.r - background.r, kg = ink.g - background.g, kb = ink.b - background.b;
  const double pr = p.r - background.r, pg = p.g - background.g, pb = p.b - background.b;
  const double length = kr * kr + kg * kg + kb * kb;
  if (length == 0) return false;
  const double t = (pr * kr + pg * kg + pb * kb) / length;
  const double er = pr - t * kr, eg = pg - t * kg, eb = pb - t * kb;
  return t > -0.05 && t < 1.05 && std::sqrt(er * er + eg * eg + eb * eb) < 24;
}

std::string Hex(const Colour& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

constexpr double InkThreshold = 10;  // nearer the background than this is background

struct Band {
  int top = 0, bottom = 0;                   // rows, bottom exclusive
  std::vector<std::pair<Colour, int>> inks;  // with the pixels each accounts for, most first
};

// The inks of a band: its colours from the farthest from the background on, each kept unless
// it is a blend of the background and one already kept.
void FindInks(const Image& image, const Colour& background, const std::vector<bool>& column,
              Band& band) {
  std::map<Colour, int> counts;
  int total = 0;
  for (int y = band.top; y < band.bottom; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (!column[static_cast<std::size_t>(x)]) continue;
      const Colour& p = image.At(x, y);
      if (Distance(p, background) < InkThreshold) continue;
      ++counts[p];
      ++total;
    }
  }
  std::vector<std::pair<Colour, int>> colours(counts.begin(), counts.end());
  std::sort(colours.begin(), colours.end(), [&](const auto& a, const auto& b) {
    return Distance(a.first, background) > Distance(b.first, background);
  });
  const int least = std::max(3, total / 500);
  std::vector<Colour> inks;
  for (const auto& [colour, count] : colours) {
    if (count < least) continue;
    bool blend = false;
    for (const Colour& ink : inks) blend = blend || IsBlend(colour, background, ink);
    if (!blend) inks.push_back(colour);
  }
  std::vector<int> share(inks.size(), 0);
  for (const auto& [colour, count] : colours) {
    for (std::size_t i = 0; i < inks.size(); ++i) {
      if (colour == inks[i] || IsBlend(colour, background, inks[i])) {
        share[i] += count;
        break;
      }
    }
  }
  for (std::size_t i = 0; i < inks.size(); ++i) band.inks.push_back({inks[i], share[i]});
  std::sort(band.inks.begin(), band.inks.end(),
            [](const auto& a, const auto& b) { return a.second > b.second; });
}

// How many of the band's vertical strokes are wide: of the runs of ink along its rows of at
// most four pixels (a bar or a rule is no stroke), the share of two pixels or more; over the
// whole band or, with `widest`, the largest share over stretches of 48 pixels (a few
// characters), which finds a bold part of a line. Bold text has wider strokes than the same
// font's regular face, in the same colour: measured in xterm's fixed font, 0.6 to 1 where
// regular text has at most 0.3 and the prompts 0.2 in all.
double WideStrokes(const Image& image, const Colour& background, const std::vector<bool>& column,
                   const Band& band, bool widest) {
  constexpr int Stretch = 48;
  std::vector<long> wide(static_cast<std::size_t>(image.width) + 1, 0);
  std::vector<long> runs(static_cast<std::size_t>(image.width) + 1, 0);
  for (int y = band.top; y < band.bottom; ++y) {
    int run = 0;
    for (int x = 0; x <= image.width; ++x) {
      const bool inked = x < image.width && column[static_cast<std::size_t>(x)] &&
                         Distance(image.At(x, y), background) >= 4 * InkThreshold;
      if (inked) {
        ++run;
        continue;
      }
      if (run > 0 && run <= 4) {  // counted at the run's start
        wide[static_cast<std::size_t>(x - run)] += run >= 2 ? 1 : 0;
        ++runs[static_cast<std::size_t>(x - run)];
      }
      run = 0;
    }
  }
  double best = 0;
  long allWide = 0, allRuns = 0;
  for (int x = 0; x < image.width; ++x) {
    allWide += wide[static_cast<std::size_t>(x)];
    allRuns += runs[static_cast<std::size_t>(x)];
  }
  if (!widest) return allRuns == 0 ? 0 : static_cast<double>(allWide) / allRuns;
  for (int x = 0; x + Stretch <= image.width; x += 4) {
    long w = 0, r = 0;
    for (int i = x; i < x + Stretch; ++i) {
      w += wide[static_cast<std::size_t>(i)];
      r += runs[static_cast<std::size_t>(i)];
    }
    if (r >= 20) best = std::max(best, static_cast<double>(w) / r);
  }
  return best;
}

bool HasInkUnlike(const Band& band, const Colour& grey) {
  for (const auto& [ink, count] : band.inks) {
    if (Distance(ink, grey) >= 40 && count >= 20) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s NAME SCREENSHOT.ppm\n", argv[0]);
    return 2;
  }
  const std::string name = argv[1];
  Image image;
  if (!ReadPpm(argv[2], image)) {
    std::printf("%s: cannot read %s\n", name.c_str(), argv[2]);
    return 1;
  }
  std::map<Colour, int> counts;
  for (const Colour& p : image.pixels) ++counts[p];
  const Colour background =
      std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
        return a.second < b.second;
      })->first;

  const auto ink = [&](int x, int y) {
    return Distance(image.At(x, y), background) >= InkThreshold;
  };
  // A column mostly of other colours is a scroll bar or a border: it and everything beyond it
  // towards its edge of the window are left out.
  std::vector<bool> column(static_cast<std::size_t>(image.width), true);
  int left = 0, right = image.width;
  for (int x = 0; x < image.width; ++x) {
    int inked = 0;
    for (int y = 0; y < image.height; ++y) inked += ink(x, y) ? 1 : 0;
    if (inked * 2 < image.height) continue;
    if (x < image.width / 8) left = std::max(left, x + 3);
    if (x >= image.width - image.width / 8) right = std::min(right, x - 3);
    column[static_cast<std::size_t>(x)] = false;
  }
  for (int x = 0; x < image.width; ++x) {
    if (x < left || x >= right) column[static_cast<std::size_t>(x)] = false;
  }
  std::vector<bool> inkedRow(static_cast<std::size_t>(image.height), false);
  for (int y = 0; y < image.height; ++y) {
    int inked = 0, counted = 0;
    for (int x = 0; x < image.width; ++x) {
      if (!column[static_cast<std::size_t>(x)]) continue;
      ++counted;
      inked += ink(x, y) ? 1 : 0;
    }
    inkedRow[static_cast<std::size_t>(y)] = inked > 0 && inked * 2 < counted;
  }
  // Runs of inked rows; the four widest gaps between them are the four blank lines of the
  // screen (each a whole line high, where the gaps between lines of text, or inside one, are
  // a few pixels), and they part the five bands.
  std::vector<Band> runs;
  for (int y = 0; y < image.height; ++y) {
    if (!inkedRow[static_cast<std::size_t>(y)]) continue;
    if (!runs.empty() && runs.back().bottom == y) {
      runs.back().bottom = y + 1;
    } else {
      runs.push_back({y, y + 1, {}});
    }
  }
  std::string figures = name + ": background " + Hex(background);
  std::vector<int> gaps;
  for (std::size_t i = 1; i < runs.size(); ++i) gaps.push_back(runs[i].top - runs[i - 1].bottom);
  std::sort(gaps.rbegin(), gaps.rend());
  if (gaps.size() < 4 || (gaps.size() > 4 && 2 * gaps[3] < 3 * gaps[4])) {
    std::printf("%s; %zu runs of text rows, no four blank lines among them: FAILED\n",
                figures.c_str(), runs.size());
    return 1;
  }
  std::vector<Band> bands;
  for (const Band& run : runs) {
    if (!bands.empty() && run.top - bands.back().bottom < gaps[3]) {
      bands.back().bottom = run.bottom;
    } else {
      bands.push_back(run);
    }
  }
  for (Band& band : bands) FindInks(image, background, column, band);

  bool ok = true;
  double least = 100;
  std::map<Colour, double> measured;
  for (std::size_t i = 0; i < 4; ++i) {
    for (const auto& [colour, count] : bands[i].inks) {
      const double contrast = Contrast(colour, background);
      measured[colour] = contrast;
      least = std::min(least, contrast);
      if (contrast < 4.5) ok = false;
    }
  }
  figures += "; inks";
  for (const auto& [colour, contrast] : measured) {
    char text[32];
    std::snprintf(text, sizeof text, " %s %.2f:1", Hex(colour).c_str(), contrast);
    figures += text;
  }
  char text[32];
  std::snprintf(text, sizeof text, "; least %.2f:1", least);
  figures += text;
  if (bands[2].inks.empty()) {
    std::printf("%s; no ink in the prompts: FAILED\n", figures.c_str());
    return 1;
  }
  const Colour grey = bands[2].inks.front().first;
  const double textStrokes = WideStrokes(image, background, column, bands[2], false);
  const char* parts[] = {"the heading", "the form", nullptr, "the result"};
  for (std::size_t i : {0u, 1u, 3u}) {
    if (HasInkUnlike(bands[i], grey)) continue;
    // In the text's colour: told apart by weight, with over twice the prompts' wide strokes.
    const double strokes = WideStrokes(image, background, column, bands[i], true);
    char text[80];
    std::snprintf(text, sizeof text, "; %s in the text's colour, wide strokes %.2f to %.2f",
                  parts[i], strokes, textStrokes);
    figures += text;
    if (strokes < 2.2 * textStrokes) {
      figures += std::string(": ") + parts[i] + " looks like the text";
      ok = false;
    }
  }
  std::printf("%s: %s\n", figures.c_str(), ok ? "ok" : "FAILED");
  return ok ? 0 : 1;
}
