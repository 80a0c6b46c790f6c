// The JSON form of a map document. Layout (version 1):
//   { "format": "zelmap-document", "version": 1, "activeMap": i, "properties": [...],
//     "maps": [ { "name", "number", "worldToMap": [a,b,c,d,e,f], "view": {...},
//                 "selectedLayer", "series": [...], "layers": [ { ..., "objects": [...] } ] } ] }
// Every object carries its "class" and the fields of that class; pens, brushes and fonts
// are kept in their own text forms. A fill's borrowed line piece names its line by layer
// and object index in the same map.
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <nlohmann/json.hpp>

#include "platform/framework/Exceptions.h"
#include "platform/framework/JsonParse.h"
#include "platform/framework/Numbers.h"
#include "platform/mapdoc/ColorMark.h"
#include "platform/mapdoc/MapFile.h"
#include "platform/mapdoc/MapFill.h"
#include "platform/mapdoc/MapLine.h"
#include "platform/mapdoc/ObjectFactory.h"
#include "platform/style/LinePosition.h"

// Keys stay in the order written, so "format" and "version" open every file.
using json = nlohmann::ordered_json;

// CQWMapFile befriends this class, so its methods can reach the maps, the active index and the
// properties directly. The free functions below work through public interfaces and are handed what
// they need.
class CQWMapFileJson {
public:
    // Takes no lock itself: the caller holds the document's lock while the tree is built, as
    // SaveToString does.
    static std::string Save(const CQWMapFile& doc);
    static void Load(CQWMapFile& doc, const std::string& text, const std::string& source);

private:
    static void LoadParsed(CQWMapFile& doc, const json& j, const std::string& source);
};

namespace {

// ---------- writing ----------

json PointsJson(const std::vector<QWPOINT>& pts) {
    json a = json::array();
    for (const QWPOINT& p : pts) {
        // The reader takes lists of two or four values, so both attributes are written as soon as
        // one is set: (1.5, 2) with attributes 3 and 0 becomes [1.5, 2, 3, 0], and with 0 and 0
        // just [1.5, 2].
        if (p.attribute || p.secondAttribute) a.push_back({p.x, p.y, p.attribute, p.secondAttribute});
        else a.push_back({p.x, p.y});
    }
    return a;
}

json PropertiesJson(const CQWPropertyManager& pm) {
    json a = json::array();
    for (int i = 0; i < pm.GetPropertyCount(); ++i) {
        const CQWProperty& p = pm.GetPropertyAt(i);
        // The kind word tells Reader::Properties which setter to call. A new kind needs a case
        // here and a branch there; without the case the property would be left out of the file
        // with no error.
        switch (p.GetKind()) {
        case QWPropertyKind::String: a.push_back({{"name", p.GetName()}, {"kind", "string"}, {"value", p.GetStringValue()}}); break;
        case QWPropertyKind::Bool: a.push_back({{"name", p.GetName()}, {"kind", "bool"}, {"value", p.GetBoolValue()}}); break;
        case QWPropertyKind::Int: a.push_back({{"name", p.GetName()}, {"kind", "int"}, {"value", p.GetIntValue()}}); break;
        }
    }
    return a;
}

// Where each top-level line of the map sits, so that borrowed pieces can name it.
using LineIndex = std::map<const CQWObject*, std::pair<int, int>>;

json ObjectJson(const CQWObject& o, const LineIndex& lines);

json LineFields(const CQWObjectLine& line) {
    json j;
    j["pen"] = line.GetLogPen().SaveToString();
    return j;
}

// The casts are separate ifs rather than an else chain, so an object gathers the fields of each
// listed class it belongs to. ReadObject runs the same casts and must stay in step: a field it
// fetches with Field has to be written each time, while one written only sometimes has to be asked
// for with Has.
json ObjectJson(const CQWObject& o, const LineIndex& lines) {
    json j;
    j["class"] = o.GetClassName();
    j["name"] = o.GetName();
    j["typeName"] = o.GetTypeName();
    j["visible"] = o.IsVisible();
    // Left out when there are none; Reader::Properties takes a missing list as no properties.
    if (o.GetPropertyManager()->GetPropertyCount()) j["properties"] = PropertiesJson(*o.GetPropertyManager());

    if (auto* line = dynamic_cast<const CQWObjectLine*>(&o)) j.update(LineFields(*line));
    if (auto* pl = dynamic_cast<const CQWObjectPolyline*>(&o)) {
        j["closed"] = pl->GetClose();
        j["smooth"] = pl->GetSmooth();
        // The nodes only: the control points follow from them, the smoothing switch and
        // the closed flag, and are made again alike on loading.
        std::vector<QWPOINT> nodes;
        pl->GetControlNodePointArray(nodes);
        j["nodes"] = PointsJson(nodes);
        // One reference per node in node order, as [id1, id2, id3, index]. The key is left out
        // when the line has no references, because ReadPolyline refuses a list whose length
        // differs from the node count.
        if (!pl->GetSeriesIndexes().empty()) {
            json refs = json::array();
            for (const POINTINDEX& i : pl->GetSeriesIndexes()) refs.push_back({i.series.id1, i.series.id2, i.series.id3, i.index});
            j["seriesPoints"] = std::move(refs);
        }
    }
    if (auto* c = dynamic_cast<const CQWObjectContour*>(&o)) {
        j["label"] = c->GetLabel();
        j["labelVisible"] = c->GetLabelVisible();
        j["font"] = c->GetLogFont().SaveToString();
        j["labelDistance"] = c->GetLabelDistance();
        j["startDistance"] = c->GetStartDistance();
        json labels = json::array();
        // The placed labels are stored along with the settings above, so a loaded contour gets
        // back the same label places and angles.
        for (const QWCONTOURLABEL& l : c->GetLabels()) labels.push_back({l.point.x, l.point.y, l.position, l.angle});
        j["labels"] = std::move(labels);
    }
    if (auto* r = dynamic_cast<const CQWObjectRect*>(&o)) {
        j["center"] = {r->GetCenter().x, r->GetCenter().y};
        j["radiusA"] = r->GetRadiusA();
        j["radiusB"] = r->GetRadiusB();
        j["angle"] = r->GetAngle();
        j["roundSize"] = r->GetRoundSize();
    }
    if (auto* f = dynamic_cast<const CQWObjectFill*>(&o)) {
        j["brush"] = f->GetLogBrush().SaveToString();
        QWLOGPEN pen;
        // A fill need not have an outline pen: the key is written only when GetLogPen reports one,
        // and ReadFill then leaves the pen alone if it is absent.
        if (f->GetLogPen(pen)) j["pen"] = pen.SaveToString();
        json boundaries = json::array();
        for (int b = 0; b < f->GetBoundaryCount(); ++b) {
            const CQWFillBoundary* boundary = f->GetBoundary(b);
            json parts = json::array();
            for (int k = 0; k < boundary->GetObjectCount(); ++k) {
                const CQWObjectLine* l = boundary->GetObjectG(k);
                if (!l) continue;  // its line was deleted: the piece has left the ring
                double head, end;
                // False means the ring owns the line, which is written in full under "line". True
                // fills in `head` and `end`, the stretch of a line owned elsewhere. ReadFill tells
                // the two apart by the presence of "line".
                if (!boundary->IsLinePiece(k, head, end)) {
                    json part;
                    part["line"] = ObjectJson(*l, lines);
                    parts.push_back(std::move(part));
                    continue;
                }
                auto it = lines.find(l);
                if (it != lines.end()) {
                    // For example layer 0, object 2, head 1, end 3.5. The numbers are positions in
                    // the arrays of this same save, so they hold on loading only while layers and
                    // objects are written in index order with none skipped.
                    parts.push_back({{"layer", it->second.first}, {"object", it->second.second}, {"head", head}, {"end", end}});
                } else {
                    // The line lives where no index can name it: keep the piece's shape.
                    std::vector<FLOATPOINT> pts, piece;
                    std::vector<double> pos;
                    // The line is flattened to points with a position for each, and Piece cuts out
                    // the stretch from `head` to `end`. The result is stored as an owned line, so
                    // after loading it no longer follows the line it was cut from.
                    l->Flatten(pts, 0, &pos);
                    linepos::Piece(pts, pos, l->GetClose(), l->GetEndPosition(), head, end, piece);
                    CQWObjectPolyline copy;
                    // The points already trace the curve, so smoothing is switched off to keep it
                    // from bending them again.
                    copy.SetSmooth(0);
                    copy.SetPoint(piece.data(), static_cast<int>(piece.size()));
                    json part;
                    part["line"] = ObjectJson(copy, lines);
                    parts.push_back(std::move(part));
                }
            }
            boundaries.push_back(std::move(parts));
        }
        j["boundaries"] = std::move(boundaries);
    }
    if (auto* m = dynamic_cast<const CQWObjectColorMark*>(&o)) {
        j["center"] = {m->GetCenter().x, m->GetCenter().y};
        j["radiusA"] = m->GetRadiusA();
        j["radiusB"] = m->GetRadiusB();
        j["font"] = m->GetLogFont().SaveToString();
        j["decimals"] = m->GetDecimal();
        json items = json::array();
        // Each item is a list in the fixed order text, value, number, colour, which ReadObject
        // takes apart by position.
        for (const QWCOLORITEM& it : m->GetPalette().Items()) items.push_back({it.text, it.value, it.number, it.color});
        json palette = {{"type", m->GetPalette().GetType()}};
        palette["items"] = std::move(items);
        j["palette"] = std::move(palette);
    }
    if (auto* b = dynamic_cast<const CQWObjectBlock*>(&o)) {
        json members = json::array();
        // Members are written by the same function, one level of recursion per block. Save has
        // refused deeper nesting before this runs. Members are not in `lines`, so a fill that
        // borrows one stores a cut copy instead.
        for (int k = 0; k < b->GetObjectCount(); ++k) members.push_back(ObjectJson(*b->GetObjectG(k), lines));
        j["members"] = std::move(members);
    }
    if (auto* p = dynamic_cast<const CQWObjectPoint*>(&o)) {
        j["position"] = {p->GetPosition().x, p->GetPosition().y};
        j["symbolSize"] = p->GetSymbolSize();
        j["brush"] = p->GetLogBrush().SaveToString();
        j["font"] = p->GetLogFont().SaveToString();
    }
    if (auto* t = dynamic_cast<const CQWObjectText*>(&o)) {
        j["position"] = {t->GetPosition().x, t->GetPosition().y};
        j["text"] = t->GetText();
        j["font"] = t->GetLogFont().SaveToString();
    }
    return j;
}

json MapJson(const CQWMap& map) {
    json j;
    j["name"] = map.GetName();
    j["number"] = map.GetNumber();
    const QWAFFINE& t = map.GetWorldToMap();
    // The order a, b, c, d, e, f is fixed by the reader, which assigns the six numbers by
    // position.
    j["worldToMap"] = {t.a, t.b, t.c, t.d, t.e, t.f};
    const QWVIEWTRANSFORM& v = map.GetViewTransform();
    j["view"] = {{"originX", v.originX}, {"originY", v.originY}, {"scale", v.scale}, {"zoom", v.zoom}};
    // The layer is stored by name; null stands for no selection, and the key itself is required on
    // loading.
    j["selectedLayer"] = map.GetSelectedLayer() ? json(map.GetSelectedLayer()->GetName()) : json(nullptr);

    // Only series that lines use: a map traced again and again leaves the old ones behind.
    json series = json::array();
    const std::set<POINTSERIESID> used = map.GetUsedSeries();
    for (const CQWPointSeries* s : map.GetSeriesManager()->GetAllSeries()) {
        const POINTSERIESID& id = s->GetID();
        // A skipped series leaves only the file: the map in memory keeps it until CompactSeries is
        // called.
        if (!used.count(id)) continue;
        // Built in place, not from a braced list, which would copy the points.
        json entry = {{"id", {id.id1, id.id2, id.id3}}, {"attribute", s->GetAttribute()}, {"shared", s->m_bShared}};
        entry["points"] = PointsJson(s->Points());
        series.push_back(std::move(entry));
    }
    j["series"] = std::move(series);

    // Filled for all layers before any object is written, because a fill in layer 0 may borrow a
    // line of layer 3. Only objects directly in a layer are entered, not members of blocks or
    // lines owned by fills.
    LineIndex lines;
    for (int l = 0; l < map.GetLayerCount(); ++l) {
        const CQWLayer* layer = map.GetLayer(l);
        for (int k = 0; k < layer->GetObjectCount(); ++k) lines[layer->GetObjectG(k)] = {l, k};
    }
    json layers = json::array();
    for (int l = 0; l < map.GetLayerCount(); ++l) {
        const CQWLayer* layer = map.GetLayer(l);
        json objects = json::array();
        for (int k = 0; k < layer->GetObjectCount(); ++k) objects.push_back(ObjectJson(*layer->GetObjectG(k), lines));
        json entry = {{"name", layer->GetName()},
                      {"coordinateType", layer->GetCoordinateType()},
                      {"layerType", layer->GetLayerType()},
                      {"smooth", layer->GetSmooth()},
                      {"visible", layer->GetVisible()},
                      {"flag", layer->GetFlag()}};
        entry["objects"] = std::move(objects);
        // The selection, as object indexes; written only when there is one, so documents
        // without a selection read as before.
        if (!layer->GetSelectedObjects().empty()) {
            json selected = json::array();
            // The selected pointers become positions in "objects", which ReadMap turns back into
            // pointers once the layer's objects exist.
            for (const CQWObject* o : layer->GetSelectedObjects()) selected.push_back(layer->FindObject(o));
            entry["selected"] = selected;
        }
        layers.push_back(std::move(entry));
    }
    j["layers"] = std::move(layers);
    return j;
}

// ---------- reading ----------

// Reads one value at a JSON path and raises with that path on any fault.
class Reader {
public:
    // `source` is the file path or another name for the text and opens each message. One Reader
    // serves a whole load, and the postponed fill steps keep a reference to it, so it has to
    // outlive them.
    explicit Reader(std::string source) : m_source(std::move(source)) {}

    // Callers extend the path as they go down, so a fault reads like "map file a.map: at
    // /maps/0/number: expected a whole number". An empty path, the document itself, is shown as
    // "/".
    [[noreturn]] void Fail(const std::string& path, const std::string& what) const {
        throw CFileException("map file " + m_source + ": at " + (path.empty() ? "/" : path) + ": " + what);
    }
    // The result refers into the parsed tree and lives as long as that tree. A missing key is
    // reported at the object that should hold it, since the field has no place of its own.
    const json& Field(const json& obj, const std::string& path, const char* key) const {
        if (!obj.is_object()) Fail(path, "expected an object");
        auto it = obj.find(key);
        if (it == obj.end()) Fail(path, std::string("missing \"") + key + "\"");
        return *it;
    }
    // False also for a value that is not an object. The caller then goes on to a required field or
    // a default, and it is Field that reports the wrong shape.
    bool Has(const json& obj, const char* key) const { return obj.is_object() && obj.contains(key); }
    double Num(const json& v, const std::string& path) const {
        // Whole numbers pass as well, so 3 is read as 3.0.
        if (!v.is_number()) Fail(path, "expected a number");
        const double d = v.get<double>();
        if (!std::isfinite(d)) Fail(path, "number out of range");
        return d;
    }
    double Num(const json& obj, const std::string& path, const char* key) const {
        return Num(Field(obj, path, key), path + "/" + key);
    }
    int Int(const json& v, const std::string& path) const {
        // The test is on how the number is written: 3 passes, 3.0 is a floating value and is
        // refused.
        if (!v.is_number_integer()) Fail(path, "expected a whole number");
        const long long n = v.get<long long>();
        if (n < INT32_MIN || n > INT32_MAX) Fail(path, "whole number out of range");
        return static_cast<int>(n);
    }
    int Int(const json& obj, const std::string& path, const char* key) const {
        return Int(Field(obj, path, key), path + "/" + key);
    }
    bool Bool(const json& obj, const std::string& path, const char* key) const {
        const json& v = Field(obj, path, key);
        if (v.is_boolean()) return v.get<bool>();
        // Whole numbers are accepted too, 0 for false and others for true; a text such as "yes"
        // fails in Int.
        return Int(v, path + "/" + key) != 0;
    }
    std::string Str(const json& v, const std::string& path) const {
        if (!v.is_string()) Fail(path, "expected a text");
        return v.get<std::string>();
    }
    std::string Str(const json& obj, const std::string& path, const char* key) const {
        return Str(Field(obj, path, key), path + "/" + key);
    }
    const json& Arr(const json& obj, const std::string& path, const char* key) const {
        const json& v = Field(obj, path, key);
        if (!v.is_array()) Fail(path + "/" + key, "expected a list");
        return v;
    }
    // Reads a pen, brush or font from its own text form. The record's ReadFromString judges the
    // text, and its refusal is reported at the field's path.
    template <typename Rec>
    Rec Style(const json& obj, const std::string& path, const char* key) const {
        Rec rec;
        if (!rec.ReadFromString(Str(obj, path, key))) Fail(path + "/" + key, "not a valid style text");
        return rec;
    }
    FLOATPOINT Pair(const json& obj, const std::string& path, const char* key) const {
        const json& v = Field(obj, path, key);
        const std::string p = path + "/" + key;
        if (!v.is_array() || v.size() != 2) Fail(p, "expected [x, y]");
        return {Num(v[0], p + "/0"), Num(v[1], p + "/1")};
    }
    std::vector<QWPOINT> Points(const json& obj, const std::string& path, const char* key) const {
        const json& a = Arr(obj, path, key);
        std::vector<QWPOINT> out;
        out.reserve(a.size());
        // The place is spelled out only for a fault: files hold millions of points.
        for (size_t i = 0; i < a.size(); ++i) {
            const json& v = a[i];
            auto place = [&] { return path + "/" + key + "/" + std::to_string(i); };
            // The length is tested before any element is touched, because indexing a constant JSON
            // list past its end is undefined.
            if (!v.is_array() || (v.size() != 2 && v.size() != 4) || !v[0].is_number() || !v[1].is_number()) {
                Fail(place(), "expected [x, y] or [x, y, attribute, attribute]");
            }
            QWPOINT q(v[0].get<double>(), v[1].get<double>());
            if (!std::isfinite(q.x) || !std::isfinite(q.y)) Fail(place(), "number out of range");
            if (v.size() == 4) {
                // The values are compared at 64 bits before they are narrowed: 256 cast to a byte
                // would become 0 unnoticed. Asking for an unsigned number also refuses -1 and 3.0.
                if (!v[2].is_number_unsigned() || !v[3].is_number_unsigned() || v[2].get<std::uint64_t>() > 255 ||
                    v[3].get<std::uint64_t>() > 255) {
                    Fail(place(), "attribute outside 0..255");
                }
                q.attribute = static_cast<BYTE>(v[2].get<unsigned>());
                q.secondAttribute = static_cast<BYTE>(v[3].get<unsigned>());
            }
            out.push_back(q);
        }
        return out;
    }
    void Properties(const json& obj, const std::string& path, CQWPropertyManager& pm) const {
        // The list is optional because the writer leaves it out when there are no properties.
        if (!Has(obj, "properties")) return;
        const json& a = Arr(obj, path, "properties");
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string p = path + "/properties/" + std::to_string(i);
            const std::string name = Str(a[i], p, "name");
            const std::string kind = Str(a[i], p, "kind");
            // The kind is read before the value, as it decides which type the value must have. A
            // property already set keeps standing if a later one fails, which does no harm since
            // the document being filled is then thrown away.
            if (kind == "string") pm.SetStringProperty(name, Str(a[i], p, "value"));
            else if (kind == "bool") pm.SetBoolProperty(name, Bool(a[i], p, "value"));
            else if (kind == "int") pm.SetIntProperty(name, Int(a[i], p, "value"));
            else Fail(p + "/kind", "unknown property kind \"" + kind + "\"");
        }
    }

private:
    std::string m_source;
};

// One part of a fill ring as read: an owned line, or a piece of a line named by index.
struct PendingPart {
    // Set for an owned line, in which case the index and position fields below are not used; null
    // for a borrowed piece.
    std::unique_ptr<CQWObjectLine> line;
    int layer = -1, object = -1;
    double head = 0, end = 0;
    // The part's place in the file, kept because a borrowed piece is resolved long after the tree
    // walk has moved on.
    std::string path;
};

// State shared by the readers of one map. There is a fresh one per map, so the indexes of borrowed
// pieces are looked up in the map they were stored with.
struct MapLoad {
    CQWMap* map;
    // Steps that need the whole map, queued by ReadFill and run by ReadMap after its last layer.
    std::vector<std::function<void()>> finish;
    int blockDepth = 0;  // blocks open around the object being read
};

// Declared ahead because ReadFill reads owned lines through it, while it calls ReadFill for fills.
std::unique_ptr<CQWObject> ReadObject(const Reader& r, const json& j, const std::string& path, CQWLayer* layer,
                                      MapLoad& load);

void ReadLine(const Reader& r, const json& j, const std::string& path, CQWObjectLine& line) {
    line.SetLogPen(r.Style<QWLOGPEN>(j, path, "pen"));
}

void ReadPolyline(const Reader& r, const json& j, const std::string& path, CQWObjectPolyline& pl) {
    // The closed flag and the smoothing switch are in place before the nodes arrive, because the
    // control points that were left out of the file depend on all three.
    pl.SetClose(r.Int(j, path, "closed"));
    pl.SetSmooth(r.Int(j, path, "smooth"));
    const std::vector<QWPOINT> nodes = r.Points(j, path, "nodes");
    pl.SetPoint(nodes.data(), static_cast<int>(nodes.size()));
    std::vector<POINTINDEX> refs;
    if (r.Has(j, "seriesPoints")) {
        const json& a = r.Arr(j, path, "seriesPoints");
        refs.reserve(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            const json& v = a[i];
            const std::string p = path + "/seriesPoints/" + std::to_string(i);
            // Every reference must have all four numbers before any is indexed.
            if (!v.is_array() || v.size() != 4) r.Fail(p, "expected [id1, id2, id3, index], whole numbers");
            refs.emplace_back(POINTSERIESID(r.Int(v[0], p + "/0"), r.Int(v[1], p + "/1"), r.Int(v[2], p + "/2")),
                              r.Int(v[3], p + "/3"));
        }
        // Reference i belongs to node i, so 5 nodes with 4 references cannot be matched up. To
        // have none the key must be absent: an empty list passes only for a line without nodes.
        if (refs.size() != nodes.size()) r.Fail(path + "/seriesPoints", "does not match the nodes");
    }
    // Called also when the key was absent, then with an empty list.
    pl.SetSeriesIndexes(refs);
}

// Works in two stages. Now it reads the brush, the pen and each ring's parts, giving the fill
// empty boundaries; later the queued steps fill those boundaries, once every line of the map can
// be found by index.
void ReadFill(const Reader& r, const json& j, const std::string& path, CQWObjectFill& fill, CQWLayer* layer,
              MapLoad& load) {
    fill.SetLogBrush(r.Style<QWLOGBRUSH>(j, path, "brush"));
    if (r.Has(j, "pen")) fill.SetLogPen(r.Style<QWLOGPEN>(j, path, "pen"));
    const json& bs = r.Arr(j, path, "boundaries");
    for (size_t b = 0; b < bs.size(); ++b) {
        const std::string bp = path + "/boundaries/" + std::to_string(b);
        if (!bs[b].is_array()) r.Fail(bp, "expected a list of parts");
        auto boundary = std::make_unique<CQWFillBoundary>();
        // Taken before ownership passes to the fill, so that the queued step can still reach this
        // boundary.
        CQWFillBoundary* raw = boundary.get();
        fill.AddBoundary(std::move(boundary));
        // Borrowed pieces can name lines of later layers, so the ring is put together
        // once the whole map is read, in its stored order.
        auto pending = std::make_shared<std::vector<PendingPart>>();
        for (size_t k = 0; k < bs[b].size(); ++k) {
            const std::string pp = bp + "/" + std::to_string(k);
            const json& part = bs[b][k];
            PendingPart pend;
            pend.path = pp;
            // A part without "line" is taken for a borrowed piece; if it is not an object at all,
            // the first Int below reports that.
            if (r.Has(part, "line")) {
                std::unique_ptr<CQWObject> obj = ReadObject(r, r.Field(part, pp, "line"), pp + "/line", layer, load);
                auto* line = dynamic_cast<CQWObjectLine*>(obj.get());
                if (!line) r.Fail(pp + "/line", "a fill boundary holds lines only");
                // Ownership is let go only after the cast has succeeded. Were it released earlier,
                // the exception from Fail would leak the object.
                obj.release();
                pend.line.reset(line);
            } else {
                pend.layer = r.Int(part, pp, "layer");
                pend.object = r.Int(part, pp, "object");
                pend.head = r.Num(part, pp, "head");
                pend.end = r.Num(part, pp, "end");
            }
            pending->push_back(std::move(pend));
        }
        CQWMap* map = load.map;
        // The parts are held through a shared pointer because std::function needs a copyable
        // callable and PendingPart, with its unique_ptr, cannot be copied. Capturing `r` by
        // reference works because ReadMap runs the steps before it returns.
        load.finish.push_back([&r, raw, map, pending]() {
            // Owned lines and borrowed pieces are added in one pass. Adding the owned ones at once
            // and the pieces later would change the order of the ring.
            for (PendingPart& part : *pending) {
                if (part.line) {
                    raw->AddObject(std::move(part.line));
                    continue;
                }
                CQWLayer* l = map->GetLayer(part.layer);
                // GetLayer gives null for an index outside the layers, so only the object index
                // needs a range test here, made before GetObjectG is called.
                if (!l || part.object < 0 || part.object >= l->GetObjectCount()) r.Fail(part.path, "names no object of this map");
                auto* line = dynamic_cast<CQWObjectLine*>(l->GetObjectG(part.object));
                if (!line) r.Fail(part.path, "names an object that is not a line");
                // A piece lies on its line; on a closed line it may run on once past the
                // closing node. Anything farther would make the piece cutter walk the line
                // round and round.
                const double last = line->GetEndPosition();
                // An open line that ends at position 4 allows 0..4. A closed one allows 0..8, so a
                // piece from 3 to 5 can run across the closing node.
                const double limit = line->GetClose() ? 2 * last : last;
                // Each end is tested alone and the two are not compared with each other. The key
                // from the pair goes into the path, so the message tells which end is off the
                // line.
                for (auto [key, at] : {std::pair{"head", part.head}, std::pair{"end", part.end}}) {
                    if (at < 0 || at > limit) {
                        r.Fail(part.path + "/" + key, "position " + FormatG(at, 6) + " is off the line \"" +
                                                          line->GetName() + "\" (layer " + std::to_string(part.layer) +
                                                          ", object " + std::to_string(part.object) + ", positions 0.." +
                                                          FormatG(limit, 6) + ")");
                    }
                }
                raw->AddLinePiece(line, part.head, part.end);
            }
        });
    }
}

// Creates the object its "class" names and fills it field by field, the counterpart of ObjectJson.
// It returns a complete object or throws, so callers need no null test, and the unique_ptr frees a
// half-read object on the way out.
std::unique_ptr<CQWObject> ReadObject(const Reader& r, const json& j, const std::string& path, CQWLayer* layer,
                                      MapLoad& load) {
    const std::string cls = r.Str(j, path, "class");
    std::unique_ptr<CQWObject> o(AfxGetObjectFactory()->CreateObject(cls));
    if (!o) r.Fail(path + "/class", "unknown object class \"" + cls + "\"");
    // Attached first so the layer's switches apply, then overridden by what was stored.
    o->SetLayer(layer);
    o->SetName(r.Str(j, path, "name"));
    o->SetTypeName(r.Str(j, path, "typeName"));
    o->SetVisible(r.Bool(j, path, "visible"));
    r.Properties(j, path, *o->GetPropertyManager());

    // The casts follow the writer's order, so the pen common to lines is set before the fields of
    // the particular kind of line.
    if (auto* line = dynamic_cast<CQWObjectLine*>(o.get())) ReadLine(r, j, path, *line);
    if (auto* pl = dynamic_cast<CQWObjectPolyline*>(o.get())) ReadPolyline(r, j, path, *pl);
    if (auto* c = dynamic_cast<CQWObjectContour*>(o.get())) {
        c->SetLabel(r.Str(j, path, "label"));
        c->SetLabelVisible(r.Int(j, path, "labelVisible"));
        c->SetLogFont(r.Style<QWLOGFONT>(j, path, "font"));
        c->SetLabelDistance(r.Num(j, path, "labelDistance"));
        c->SetStartDistance(r.Num(j, path, "startDistance"));
        std::vector<QWCONTOURLABEL> labels;
        const json& a = r.Arr(j, path, "labels");
        for (size_t i = 0; i < a.size(); ++i) {
            const std::string p = path + "/labels/" + std::to_string(i);
            if (!a[i].is_array() || a[i].size() != 4) r.Fail(p, "expected [x, y, position, angle]");
            QWCONTOURLABEL l;
            // The label's own path is passed for all four numbers, so a fault names the label and
            // not the element in it.
            l.point = {r.Num(a[i][0], p), r.Num(a[i][1], p)};
            l.position = r.Num(a[i][2], p);
            l.angle = r.Num(a[i][3], p);
            labels.push_back(l);
        }
        // Set last, after the text, font and distances, so the stored placements have the final
        // word.
        c->SetLabels(labels);
    }
    if (auto* rect = dynamic_cast<CQWObjectRect*>(o.get())) {
        rect->SetCenter(r.Pair(j, path, "center"));
        rect->SetRadiusA(r.Num(j, path, "radiusA"));
        rect->SetRadiusB(r.Num(j, path, "radiusB"));
        rect->SetAngle(r.Num(j, path, "angle"));
        rect->SetRoundSize(r.Num(j, path, "roundSize"));
    }
    if (auto* fill = dynamic_cast<CQWObjectFill*>(o.get())) ReadFill(r, j, path, *fill, layer, load);
    if (auto* m = dynamic_cast<CQWObjectColorMark*>(o.get())) {
        m->SetCenter(r.Pair(j, path, "center"));
        m->SetRadiusA(r.Num(j, path, "radiusA"));
        m->SetRadiusB(r.Num(j, path, "radiusB"));
        m->SetLogFont(r.Style<QWLOGFONT>(j, path, "font"));
        m->SetDecimal(r.Int(j, path, "decimals"));
        const json& pal = r.Field(j, path, "palette");
        CQWPalette palette;
        palette.SetType(r.Int(pal, path + "/palette", "type"));
        const json& items = r.Arr(pal, path + "/palette", "items");
        for (size_t i = 0; i < items.size(); ++i) {
            const std::string p = path + "/palette/items/" + std::to_string(i);
            if (!items[i].is_array() || items[i].size() != 4) r.Fail(p, "expected [text, value, number, colour]");
            // Checked as a number first: converting a huge one to an integer is undefined.
            const double colour = r.Num(items[i][3], p + "/3");
            // The range is that of an unsigned 32-bit integer. White, RGB(255, 255, 255), is
            // 16777215; a fraction is cut off, so 255.7 becomes 255.
            if (!(colour >= 0 && colour <= 4294967295.0)) r.Fail(p + "/3", "colour out of range");
            const auto color = static_cast<long long>(colour);
            palette.AddColorItem(r.Str(items[i][0], p + "/0"), r.Num(items[i][1], p + "/1"), r.Int(items[i][2], p + "/2"),
                                 static_cast<COLORREF>(color));
        }
        m->SetPalette(palette);
    }
    if (auto* b = dynamic_cast<CQWObjectBlock*>(o.get())) {
        // The depth counts the blocks already open, so the outermost is tested at 0 and exactly
        // kMaxNesting levels fit. The limit also bounds this recursion, which would otherwise go
        // as deep as the file says.
        if (load.blockDepth >= CQWObjectBlock::kMaxNesting) {
            r.Fail(path, "blocks nested deeper than " + std::to_string(CQWObjectBlock::kMaxNesting) + " levels");
        }
        ++load.blockDepth;
        const json& members = r.Arr(j, path, "members");
        for (size_t k = 0; k < members.size(); ++k) {
            // Members are given the same layer as their block, and the block takes ownership of
            // each.
            b->AddObject(ReadObject(r, members[k], path + "/members/" + std::to_string(k), layer, load));
        }
        // Brought back so that the next sibling starts from the same depth. An exception skips
        // this, but it also ends the whole load.
        --load.blockDepth;
    }
    if (auto* p = dynamic_cast<CQWObjectPoint*>(o.get())) {
        p->SetPosition(r.Pair(j, path, "position"));
        p->SetSymbolSize(r.Num(j, path, "symbolSize"));
        p->SetLogBrush(r.Style<QWLOGBRUSH>(j, path, "brush"));
        p->SetLogFont(r.Style<QWLOGFONT>(j, path, "font"));
    }
    if (auto* t = dynamic_cast<CQWObjectText*>(o.get())) {
        t->SetPosition(r.Pair(j, path, "position"));
        t->SetText(r.Str(j, path, "text"));
        t->SetLogFont(r.Style<QWLOGFONT>(j, path, "font"));
    }
    return o;
}

// Fills a newly made, empty map. Layers come before the queued fill steps and the selection,
// because those look up layers and objects that must already exist.
void ReadMap(const Reader& r, const json& j, const std::string& path, CQWMap& map) {
    const json& t = r.Arr(j, path, "worldToMap");
    if (t.size() != 6) r.Fail(path + "/worldToMap", "expected six numbers");
    QWAFFINE affine;
    // The pointers follow the order MapJson writes, so element i of the list goes straight to its
    // coefficient.
    double* f[6] = {&affine.a, &affine.b, &affine.c, &affine.d, &affine.e, &affine.f};
    for (int i = 0; i < 6; ++i) *f[i] = r.Num(t[i], path + "/worldToMap/" + std::to_string(i));
    try {
        // The setter knows the rule but not the place, so its exception is caught and raised again
        // with the path of the field; the view below is treated the same way.
        map.SetWorldToMap(affine);
    } catch (const CInvalidArgException& e) {
        r.Fail(path + "/worldToMap", e.GetErrorMessage());
    }
    const json& v = r.Field(j, path, "view");
    QWVIEWTRANSFORM view;
    view.originX = r.Num(v, path + "/view", "originX");
    view.originY = r.Num(v, path + "/view", "originY");
    view.scale = r.Num(v, path + "/view", "scale");
    view.zoom = r.Num(v, path + "/view", "zoom");
    try {
        map.SetViewTransform(view);
    } catch (const CInvalidArgException& e) {
        r.Fail(path + "/view", e.GetErrorMessage());
    }

    const json& series = r.Arr(j, path, "series");
    for (size_t i = 0; i < series.size(); ++i) {
        const std::string p = path + "/series/" + std::to_string(i);
        const json& id = r.Arr(series[i], p, "id");
        if (id.size() != 3) r.Fail(p + "/id", "expected three numbers");
        CQWPointSeries* s = map.GetSeriesManager()->AddSeries(
            POINTSERIESID(r.Int(id[0], p + "/id"), r.Int(id[1], p + "/id"), r.Int(id[2], p + "/id")));
        // A null result means the identity is already in this map. Lines refer to series by
        // identity alone, so a second one under the same number could not be told apart.
        if (!s) r.Fail(p + "/id", "series identity used twice");
        const int attribute = r.Int(series[i], p, "attribute");
        // The overload for a whole vector takes no attribute, so this call with no points sets the
        // attribute first and the next one brings the points.
        s->SetPointArray(nullptr, 0, attribute);
        s->SetPointArray(r.Points(series[i], p, "points"));
        s->m_bShared = r.Int(series[i], p, "shared");
    }

    MapLoad load{&map, {}};
    const json& layers = r.Arr(j, path, "layers");
    for (size_t l = 0; l < layers.size(); ++l) {
        const std::string p = path + "/layers/" + std::to_string(l);
        const std::string name = r.Str(layers[l], p, "name");
        // Tested before the call because NewLayer hands back an existing layer of that name, which
        // would quietly merge the two layers into one.
        if (map.GetLayer(name)) r.Fail(p + "/name", "layer name \"" + name + "\" used twice");
        CQWLayer* layer = map.NewLayer(name, r.Int(layers[l], p, "coordinateType"));
        layer->SetLayerType(r.Int(layers[l], p, "layerType"));
        // The layer's settings are made before its objects are read, since ReadObject attaches
        // each object to the layer and then applies the stored values over what it took from
        // there.
        layer->SetSmooth(r.Int(layers[l], p, "smooth"));
        layer->SetVisible(r.Int(layers[l], p, "visible"));
        const int flag = r.Int(layers[l], p, "flag");
        // Checked before the cast, which would turn 256 into 0.
        if (flag < 0 || flag > 255) r.Fail(p + "/flag", "outside 0..255");
        layer->SetFlag(static_cast<unsigned char>(flag));
        const json& objects = r.Arr(layers[l], p, "objects");
        for (size_t k = 0; k < objects.size(); ++k) {
            // Objects are added in file order, and both "selected" and the borrowed fill pieces
            // count on object k of the list being object k of the layer.
            layer->AddObject(ReadObject(r, objects[k], p + "/objects/" + std::to_string(k), layer, load));
        }
        if (r.Has(layers[l], "selected")) {
            const json& selected = r.Arr(layers[l], p, "selected");
            std::vector<CQWObject*> chosen;
            for (size_t k = 0; k < selected.size(); ++k) {
                const std::string sp = p + "/selected/" + std::to_string(k);
                const int index = r.Int(selected[k], sp);
                // The range is tested against the objects just read, so the selection can only be
                // resolved after the loop above.
                if (index < 0 || index >= layer->GetObjectCount()) r.Fail(sp, "no object of that index");
                chosen.push_back(layer->GetObjectG(index));
            }
            layer->SetSelectedObject(chosen);
        }
    }
    // All layers are read by now, so a piece may name a line of any of them, and each line has its
    // nodes, which the position limits depend on.
    for (auto& f : load.finish) f();
    const json& sel = r.Field(j, path, "selectedLayer");
    // A name that no layer has leaves the map without a selected layer and is not treated as a
    // fault.
    if (!sel.is_null()) map.SetSelectedLayer(r.Str(sel, path + "/selectedLayer"));
}

}  // namespace

// JSON has no infinity or NaN: such a number would be written as null and the file
// could not be read back, so the save is refused naming the place.
// Empty when every number is finite, else the path of the first one that is not.
bool FindNonFinite(const json& j, std::string& path) {
    // Only floating values can be infinite or NaN, so whole numbers, texts and flags fall through
    // to false.
    if (j.is_number_float()) return !std::isfinite(j.get<double>());
    if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) {
            if (FindNonFinite(j[i], path)) {
                // The path is built from the inside out while the recursion unwinds: a bad zoom
                // gives "/zoom", then "/view/zoom", "/0/view/zoom" and at last
                // "/maps/0/view/zoom". It stays empty if nothing is found.
                path = "/" + std::to_string(i) + path;
                return true;
            }
        }
    } else if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (FindNonFinite(it.value(), path)) {
                path = "/" + it.key() + path;
                return true;
            }
        }
    }
    return false;
}

void CheckFinite(const json& j) {
    std::string path;
    // Runs over the finished tree before any text is made, so one walk covers every field of every
    // object, including those of classes added later.
    if (FindNonFinite(j, path)) {
        throw CFileException("map document cannot be stored: at " + path + ": a number is not finite");
    }
}

// Objects, and lists of objects, one element a line down to the map objects; each map
// object, and any list of numbers, on one line. A fault found on reading then names a
// line that is one object.
void WriteLines(const json& j, int depth, std::string& out) {
    constexpr int kObjectDepth = 6;  // root, maps, map, layers, layer, objects
    // A list is judged by its first element, which is read only after the test for emptiness.
    const bool listOfObjects = j.is_array() && !j.empty() && j.front().is_object();
    // A map object is reached at depth 6 and goes on one line. A series entry at depth 4 is still
    // spread out, but its "points" is a list of lists and so takes a single line however long it
    // is.
    if (depth >= kObjectDepth || j.empty() || !(j.is_object() || listOfObjects)) {
        out += j.dump();
        return;
    }
    const std::string indent(depth + 1, ' ');
    out += j.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            // The comma goes in front of each element but the first, since JSON allows none after
            // the last.
            if (!first) out += ",\n";
            first = false;
            out += indent;
            // Dumped as a JSON value so that the key is quoted and escaped.
            out += json(it.key()).dump();
            out += ": ";
            WriteLines(it.value(), depth + 1, out);
        }
    } else {
        for (const json& e : j) {
            if (!first) out += ",\n";
            first = false;
            out += indent;
            WriteLines(e, depth + 1, out);
        }
    }
    // The closing bracket has one space less than the elements, in line with the text that opened
    // it.
    out += "\n" + std::string(depth, ' ') + (j.is_object() ? "}" : "]");
}

// True when the object's blocks nest deeper than a map file may hold.
bool NestsTooDeep(const CQWObject& o, int depth) {
    // `depth` is the number of blocks around the object, counted as ReadObject counts its open
    // blocks, so both accept the same nesting. The walk turns back at the limit and never goes
    // deeper itself.
    auto* block = dynamic_cast<const CQWObjectBlock*>(&o);
    if (!block) return false;
    if (depth >= CQWObjectBlock::kMaxNesting) return true;
    for (int k = 0; k < block->GetObjectCount(); ++k)
        if (NestsTooDeep(*block->GetObjectG(k), depth + 1)) return true;
    return false;
}

std::string CQWMapFileJson::Save(const CQWMapFile& doc) {
    // What the reader would refuse is not written.
    for (size_t m = 0; m < doc.m_maps.size(); ++m) {
        const CQWMap& map = *doc.m_maps[m];
        for (int l = 0; l < map.GetLayerCount(); ++l) {
            for (int k = 0; k < map.GetLayer(l)->GetObjectCount(); ++k) {
                // Each object of a layer starts at depth 0. The check comes before MapJson, whose
                // recursion through blocks has no limit of its own.
                if (NestsTooDeep(*map.GetLayer(l)->GetObjectG(k), 0)) {
                    throw CFileException("map document cannot be stored: at /maps/" + std::to_string(m) + "/layers/" +
                                         std::to_string(l) + "/objects/" + std::to_string(k) + ": blocks nested deeper than " +
                                         std::to_string(CQWObjectBlock::kMaxNesting) + " levels");
                }
            }
        }
    }
    json j;
    j["format"] = CQWMapFile::kFormat;
    j["version"] = CQWMapFile::kVersion;
    // An emptied document has -1 here, which the loader accepts only together with an empty list
    // of maps.
    j["activeMap"] = doc.m_active;
    j["properties"] = PropertiesJson(doc.m_properties);
    json maps = json::array();
    for (const auto& m : doc.m_maps) maps.push_back(MapJson(*m));
    j["maps"] = std::move(maps);
    CheckFinite(j);
    try {
        std::string out;
        // Dumping is where a text that is not UTF-8 is found out. The text is built in `out`, so a
        // failure hands nothing partial to the caller.
        WriteLines(j, 0, out);
        out += "\n";
        return out;
    } catch (const json::exception& e) {
        // Text that is not UTF-8 cannot be stored; nothing is written.
        throw CFileException(std::string("map document cannot be stored: ") + e.what());
    }
}

void CQWMapFileJson::Load(CQWMapFile& doc, const std::string& text, const std::string& source) {
    json j;
    jsonparse::Failure failure;
    // A syntax fault has no JSON path yet, so it is described by the parser's own failure record.
    if (!jsonparse::Parse(text, j, failure)) throw CFileException("map file " + source + ": " + failure.Describe());
    try {
        LoadParsed(doc, j, source);
    } catch (const json::exception& e) {
        // Every shape is checked before it is read; this stops what a check has missed.
        throw CFileException("map file " + source + ": " + e.what());
    }
}

void CQWMapFileJson::LoadParsed(CQWMapFile& doc, const json& j, const std::string& source) {
    const Reader r(source);
    if (!j.is_object()) r.Fail("", "expected a document object");
    // The format is checked before the version and all else, so some other JSON file is turned
    // away by this message and not by a missing field. Either key being absent is a fault too.
    if (r.Str(j, "", "format") != CQWMapFile::kFormat) r.Fail("/format", "not a map document");
    const int version = r.Int(j, "", "version");
    if (version < 1 || version > CQWMapFile::kVersion) {
        r.Fail("/version", "version " + std::to_string(version) + " is not supported");
    }
    // Everything is read into a document of its own and only then handed over.
    CQWMapFile fresh;
    // The constructor has already made one empty map. Left in place it would take index 0, and
    // "activeMap" would point one map too early.
    fresh.m_maps.clear();
    fresh.m_active = -1;
    r.Properties(j, "", fresh.m_properties);
    const json& maps = r.Arr(j, "", "maps");
    for (size_t i = 0; i < maps.size(); ++i) {
        const std::string p = "/maps/" + std::to_string(i);
        // Read ahead of the rest because the constructor passes the number on to the map's series
        // manager.
        const int number = r.Int(maps[i], p, "number");
        fresh.m_maps.push_back(std::make_unique<CQWMap>(&fresh, r.Str(maps[i], p, "name"), number));
        ReadMap(r, maps[i], p, *fresh.m_maps.back());
    }
    const int active = r.Int(j, "", "activeMap");
    // With two maps only 0 and 1 pass; with none only -1 does. This keeps GetActiveMap from
    // returning null while a loaded document has maps.
    if (active < -1 || active >= static_cast<int>(fresh.m_maps.size()) || (active < 0 && !fresh.m_maps.empty())) {
        r.Fail("/activeMap", "names no map");
    }
    fresh.m_active = active;
    // The lock is taken only for the handover, so other threads can go on using the old document
    // while the text is read. Any fault has been thrown before this point, with `doc` still
    // untouched.
    auto lock = doc.Lock();
    doc.TakeContentsOf(fresh);
}

std::string CQWMapFile::SaveToString() const {
    // Save calls this while holding the lock already, which works because the mutex is recursive.
    auto lock = Lock();
    return CQWMapFileJson::Save(*this);
}

void CQWMapFile::LoadFromString(const std::string& text, const std::string& source) {
    // No lock is held here: LoadParsed takes it once the new contents are complete. The document's
    // file name is left alone, and Load sets it afterwards.
    CQWMapFileJson::Load(*this, text, source);
}
