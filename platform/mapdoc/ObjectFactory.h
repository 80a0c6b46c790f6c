#pragma once
// Makes map objects by class name. The caller owns what it gets until a layer (or a
// block, or a fill boundary) takes it.
#include <string>
#include <vector>

class CQWObject;
class CQWObjectPolyline;
class CQWObjectFill;

class CQWObjectFactory {
public:
    CQWObjectPolyline* CreateLine();
    CQWObjectFill* CreateFill();
    // "CQWObjectPolyline", "CQWObjectContour", "CQWObjectColorMark", "CQWObjectFill",
    // "CQWObjectRect", "CQWObjectBlock", "CQWObjectPoint", "CQWObjectText"; null for
    // any other name.
    CQWObject* CreateObject(const std::string& className);
    std::vector<std::string> GetClassNames() const;
};

CQWObjectFactory* AfxGetObjectFactory();
