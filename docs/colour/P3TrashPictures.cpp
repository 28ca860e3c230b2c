// Writes the eight Dock Trash pictures, tagged Display P3, into argv[1]:
//   g++ P3TrashPictures.cpp -llcms2 -lpng -o p3trash && ./p3trash DIR
#include <lcms2.h>
#include <png.h>
#include <cstdio>
#include <string>
#include <vector>
#include <cmath>
// Builds the profile once for all the pictures: Display P3 primaries and white point with the sRGB
// tone curve, and a description tag that gives its name. Saving runs twice, first for the size and
// then for the bytes.
static std::vector<unsigned char> p3() {
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE prim{{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}};
  const cmsFloat64Number s[] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
  cmsToneCurve* c = cmsBuildParametricToneCurve(nullptr, 4, s); cmsToneCurve* cs[3] = {c, c, c};
  cmsHPROFILE h = cmsCreateRGBProfile(&white, &prim, cs);
  cmsMLU* d = cmsMLUalloc(nullptr, 1); cmsMLUsetASCII(d, "en", "US", "Display P3"); cmsWriteTag(h, cmsSigProfileDescriptionTag, d);
  cmsUInt32Number n = 0; cmsSaveProfileToMem(h, nullptr, &n); std::vector<unsigned char> b(n); cmsSaveProfileToMem(h, b.data(), &n); return b;
}
int main(int, char** argv) {
  const auto profile = p3();
  const unsigned char bands[5][3] = {{214, 96, 68}, {236, 186, 72}, {84, 168, 112}, {72, 118, 206}, {170, 90, 190}};
  // Three two-way choices give the eight files. Each picture is drawn from scratch in coordinates
  // from 0 to 1, so both sizes show the same shapes.
  for (bool full : {false, true}) for (bool big : {false, true}) for (bool refl : {false, true}) {
    const int n = big ? 256 : 128;
    std::vector<unsigned char> px(n * n * 4, 0);
    for (int y = 0; y < n; ++y) for (int x = 0; x < n; ++x) {
      const double u = (x + 0.5) / n, v = (y + 0.5) / n;
      // The half width shrinks from 0.36 at the top of the body to 0.28 at the bottom.
      const double top = 0.18, bottom = 0.95, half = 0.36 - 0.08 * (v - top) / (bottom - top);
      unsigned char* p = &px[(y * n + x) * 4];
      bool lid = v > 0.08 && v < 0.16 && std::abs(u - 0.5) < 0.40;
      bool body = v >= top && v <= bottom && std::abs(u - 0.5) < half;
      // Only the slice of this ellipse above the lid is drawn: its centre lies at v = 0.1, but v
      // stops at 0.08.
      if (full && v > 0.0 && v < 0.08 && std::hypot(u - 0.5, (v - 0.1) * 2) < 0.3) { p[0]=236; p[1]=186; p[2]=72; p[3]=255; }
      if (lid) { p[0] = 120; p[1] = 120; p[2] = 128; p[3] = 255; }
      // Picks one of five equal bands: v = 0.5 gives 2.08, so band 2. At v = 0.95 the result would
      // reach 5, hence the cap at 4.
      if (body) { int b = int((v - top) / (bottom - top) * 5); if (b > 4) b = 4; p[0] = bands[b][0]; p[1] = bands[b][1]; p[2] = bands[b][2]; p[3] = 255; }
    }
    // Mirrors the rows top to bottom, then cuts alpha to two fifths, 255 to 102. Colours stay
    // unscaled because PNG stores straight alpha.
    if (refl) { std::vector<unsigned char> f(px.size()); for (int y = 0; y < n; ++y) for (int i = 0; i < n * 4; ++i) f[y * n * 4 + i] = px[(n - 1 - y) * n * 4 + i]; for (size_t i = 3; i < f.size(); i += 4) f[i] = f[i] * 2 / 5; px = f; }
    std::string name = std::string(argv[1]) + "/trash" + (full ? "full" : "empty") + (refl ? "reflection" : "") + (big ? "@2x" : "") + ".png";
    FILE* out = fopen(name.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr); png_infop info = png_create_info_struct(png);
    png_init_io(png, out);
    png_set_IHDR(png, info, n, n, 8, PNG_COLOR_TYPE_RGB_ALPHA, 0, 0, 0);
    png_set_iCCP(png, info, "Display P3", 0, profile.data(), profile.size());
    // These pointers refer into px, which must stay alive and unresized until png_write_png has
    // run.
    std::vector<png_bytep> rows(n); for (int y = 0; y < n; ++y) rows[y] = &px[y * n * 4];
    png_set_rows(png, info, rows.data()); png_write_png(png, info, 0, nullptr);
    png_destroy_write_struct(&png, &info); fclose(out);
  }
}
