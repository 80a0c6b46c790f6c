/*
 * Creates map objects from their class names through one table of maker functions. CreateObject
 * and GetClassNames both read that table, so the listed names are exactly the ones that can be
 * created.
 */
#include "platform/mapdoc/ObjectFactory.h"

#include <functional>
#include <map>

#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"

namespace {
// Built on first use. A new class needs an entry here to be created by name; the map keeps the
// names sorted, which fixes the order of GetClassNames.
const std::map<std::string, std::function<CQWObject*()>>& Makers() {
    static const std::map<std::string, std::function<CQWObject*()>> makers = {
        {"CQWObjectPolyline", [] { return new CQWObjectPolyline(); }},
        {"CQWObjectContour", [] { return new CQWObjectContour(); }},
        {"CQWObjectColorMark", [] { return new CQWObjectColorMark(); }},
        {"CQWObjectFill", [] { return new CQWObjectFill(); }},
        {"CQWObjectRect", [] { return new CQWObjectRect(); }},
        {"CQWObjectBlock", [] { return new CQWObjectBlock(); }},
        {"CQWObjectPoint", [] { return new CQWObjectPoint(); }},
        {"CQWObjectText", [] { return new CQWObjectText(); }},
    };
    return makers;
}
}  // namespace

// The object comes back unowned: hand it to a holder or delete it.
CQWObjectPolyline* CQWObjectFactory::CreateLine() { return new CQWObjectPolyline(); }
CQWObjectFill* CQWObjectFactory::CreateFill() { return new CQWObjectFill(); }

CQWObject* CQWObjectFactory::CreateObject(const std::string& className) {
    auto it = Makers().find(className);
    // Names must match exactly, including case.
    return it == Makers().end() ? nullptr : it->second();
}

std::vector<std::string> CQWObjectFactory::GetClassNames() const {
    std::vector<std::string> names;
    for (const auto& [name, make] : Makers()) names.push_back(name);
    return names;
}

// One shared factory for all callers, who must not delete it.
CQWObjectFactory* AfxGetObjectFactory() {
    static CQWObjectFactory factory;  // stateless
    return &factory;
}
