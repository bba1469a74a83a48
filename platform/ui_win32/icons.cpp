// ARGB pixels as a 32-bit icon: the colour bitmap is a top-down DIB whose bytes are
// the pixels as they are (0xAARRGGBB is B, G, R, A in memory, the DIB's order), and
// the mask is empty, since the alpha channel decides what shows.
#include "icons.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace ui_win32 {

HICON MakeIcon(const ui::Icon* icon) {
  if (!icon || !icon->pixels || icon->width <= 0 || icon->height <= 0) return nullptr;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = icon->width;
  info.bmiHeader.biHeight = -icon->height;  // top down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  if (!colour || !bits) return nullptr;
  std::memcpy(bits, icon->pixels, size_t(icon->width) * size_t(icon->height) * 4);
  // Rows of a monochrome bitmap are padded to 16 bits.
  std::vector<uint8_t> clear(size_t((icon->width + 15) / 16 * 2) * size_t(icon->height), 0);
  HBITMAP mask = CreateBitmap(icon->width, icon->height, 1, 1, clear.data());
  ICONINFO parts{TRUE, 0, 0, mask, colour};
  HICON result = CreateIconIndirect(&parts);
  DeleteObject(mask);
  DeleteObject(colour);
  return result;
}

}  // namespace ui_win32
