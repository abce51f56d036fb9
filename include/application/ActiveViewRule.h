#ifndef ACTIVEVIEWRULE_H
#define ACTIVEVIEWRULE_H

// Which one view window receives the frames.
namespace ActiveViewRule {

enum class Kind
{
    Range,
    Frame,
    Developer
};

struct Choice
{
    Kind kind;
    int gridSize; // developer view only: the side N of its pixel field
};

bool operator==(const Choice& a, const Choice& b);

// A valid pixel length of 1 to 7 picks that field size, anything else the full 8 by 8 field.
int developerGridSize(int validPixelLength);
Choice activeView(int moduleIndex, bool developer, int validPixelLength);

}

#endif
