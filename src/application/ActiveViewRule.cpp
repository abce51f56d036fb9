/*
 * Chooses the view to show; module index 0 gets the range view whatever the developer flag says.
 */
#include "ActiveViewRule.h"

namespace ActiveViewRule {

bool operator==(const Choice& a, const Choice& b)
{
    return a.kind == b.kind && a.gridSize == b.gridSize;
}

int developerGridSize(int validPixelLength)
{
    // Lengths outside 1 to 7 fall back to 8: 5 stays 5, 0 and 12 become 8.
    return validPixelLength >= 1 && validPixelLength <= 7 ? validPixelLength : 8;
}

Choice activeView(int moduleIndex, bool developer, int validPixelLength)
{
    if (moduleIndex == 0)
        return {Kind::Range, 0};
    if (!developer)
        return {Kind::Frame, 0};
    return {Kind::Developer, developerGridSize(validPixelLength)};
}

}
