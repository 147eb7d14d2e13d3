/*
 * Turns raw random values into bounded draws and percentage rolls, and two points into an angle.
 * Draws share one replaceable source, with rand() used while it is empty.
 */
#include "game/ui/Tools.h"

#include <cmath>
#include <cstdlib>

namespace {
std::function<int()>& source()
{
    static std::function<int()> s;
    return s;
}
int draw()
{
    auto& s = source();
    return s ? s() : std::rand();
}
// rand() × 2^−31 × n, in single precision as the game always did.
int scaled(int n)
{
    return static_cast<int>(static_cast<float>(draw()) * (1.0f / 2147483648.0f) * static_cast<float>(n));
}
} // namespace

void Tools::setRandomSource(std::function<int()> s)
{
    source() = std::move(s);
}

int Tools::getRandomInt(int n)
{
    if (n == 0) return 0;
    int r = scaled(n);
    // In single precision a raw 2147483647 rounds up to 2^31, which would give n itself.
    return r == n ? n - 1 : r;
}

bool Tools::isHappened(int p)
{
    if (p <= 0) return false;
    if (p >= 100) return true;
    int r = scaled(100);
    if (r == 100) r = 99;
    return r <= p;
}

double Tools::getRad(eng::Vec2 from, eng::Vec2 to)
{
    float dx = to.x - from.x;
    float dy = from.y - to.y;
    float len = std::sqrt(dx * dx + dy * dy);
    if (len == 0) return 0;
    // Rounding could push the ratio just past ±1, where acos() returns NaN.
    float c = std::fmax(-1.0f, std::fmin(1.0f, dx / len));
    double a = std::acos(c);
    return to.y < from.y ? -a : a;
}
