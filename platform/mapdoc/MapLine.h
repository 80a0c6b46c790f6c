#pragma once
// Line objects. A line keeps a control-point buffer of three points per node (incoming
// control, node, outgoing control) and a closed flag; it is drawn as the curve through
// its nodes (straight where the controls sit on the nodes). Positions along a line are
// those of platform/style/LinePosition.h.
#include <vector>

#include "platform/framework/QWTypes.h"
#include "platform/mapdoc/MapObject.h"

class CQWSegment;
class CQWPointSeriesManager;

// Second attribute byte of a node: bit set = the node is not smoothed.
constexpr BYTE QW_NODE_NOSMOOTH = 0x01;

class CQWObjectLine : public CQWObject {
    QW_DECLARE_OBJECT(CQWObjectLine)
public:
    CQWObjectLine() = default;
    CQWObjectLine(const CQWObjectLine&) = default;

    void SetLogPen(const QWLOGPEN* pen) { if (pen) m_pen = *pen; }
    void SetLogPen(const QWLOGPEN& pen) { m_pen = pen; }
    const QWLOGPEN& GetLogPen() const { return m_pen; }

    int GetClose() const { return m_closed ? 1 : 0; }
    // Node count; the point buffer holds three points per node.
    int GetNodeCount() const { return static_cast<int>(m_buffer.size() / 3); }
    int GetPointCount() const { return GetNodeCount(); }
    const QWPOINT* GetPointBuffer() const { return m_buffer.data(); }
    int GetPointBufferSize() const { return static_cast<int>(m_buffer.size()); }
    // Node i (raises the invalid-argument exception outside the line).
    QWPOINT GetControlNodePoint(int index) const;
    // The nodes in order; returns their count.
    int GetControlNodePointArray(std::vector<QWPOINT>& out) const;

    // The drawn curve as points about `step` apart with their positions.
    void Flatten(std::vector<FLOATPOINT>& out, double step, std::vector<double>* positions = nullptr) const;
    // Point of the drawn curve at a position.
    FLOATPOINT GetPointAtPosition(double position) const;
    // Largest position: node count when closed, last node when open.
    double GetEndPosition() const;
    double GetLength() const;
    FLOATRECT GetRect() const override;

protected:
    std::vector<QWPOINT> m_buffer;  // 3 per node
    bool m_closed = false;
    QWLOGPEN m_pen;
};

class CQWObjectPolyline : public CQWObjectLine {
    QW_DECLARE_OBJECT(CQWObjectPolyline)
public:
    CQWObjectPolyline() = default;
    CQWObjectPolyline(const CQWObjectPolyline&) = default;

    void SetLayer(CQWLayer* layer) override;
    void SetClose(int closed);
    // Appends nodes.
    void AddPoint(FLOATPOINT point);
    void AddPoint(const QWPOINT& point);
    void AddPoint(const FLOATPOINT* points, int count);
    // index = node count appends; beyond that raises the invalid-argument exception.
    void InsertPoint(int index, FLOATPOINT point);
    void InsertPoint(int index, const QWPOINT& point);
    // Replaces all nodes (their attribute bytes are kept).
    void SetPoint(const QWPOINT* points, int count);
    void SetPoint(const FLOATPOINT* points, int count);
    // Moves node `index`.
    void SetPoint(int index, FLOATPOINT point);
    // The nodes of the segment's stretch, in its direction, with its smoothing marks.
    void SetPoint(const CQWSegment* segment);
    void DeletePoint(int index);
    void RemoveAllPoints();
    // Builds the nodes from (series, position) identities of the layer's map. The line
    // remembers them, so a saved document keeps the sharing. 0 when the line is not
    // attached to a layer of a map or an identity names no point (nothing changes).
    int BuildLineByIndexArray(const std::vector<POINTINDEX>& indexes);
    // Identities of the nodes when the line was built from series, else empty.
    const std::vector<POINTINDEX>& GetSeriesIndexes() const { return m_seriesIndexes; }

    // Smoothing. A smoothed line gets its controls from its neighbouring nodes; a node
    // marked not smoothed, and the two ends of an open line, get straight controls.
    int GetSmooth() const { return m_smooth ? 1 : 0; }
    void SetSmooth(int smooth);
    void NoSmoothLine() { SetSmooth(0); }
    void NoSmoothNode(int index);
    int IsNoSmoothNode(int index) const;

    // Thinning: going along the line, a node nearer than `distance` to the last node
    // kept is dropped; the first and the last node always stay. Returns the nodes dropped.
    int DeleteNearPoint(double distance);

    // Names the series points the nodes came from (file loading): one per node, or none.
    // Raises the invalid-argument exception for any other count.
    void SetSeriesIndexes(const std::vector<POINTINDEX>& indexes);

protected:
    // All nodes' controls, or only those that a change at node `at` can reach (its
    // neighbours and the two ends), so that building a line point by point stays linear.
    void UpdateControlPoints();
    void UpdateNode(int index);
    void UpdateAround(int at);
    void Touched() { m_seriesIndexes.clear(); UpdateControlPoints(); }
    void Touched(int at) { m_seriesIndexes.clear(); UpdateAround(at); }

    bool m_smooth = true;
    std::vector<POINTINDEX> m_seriesIndexes;
};

// A label placed on a contour line: where, at which position, turned how (degrees,
// counter-clockwise, kept within (-90, 90] so that text reads upright).
struct QWCONTOURLABEL {
    FLOATPOINT point;
    double position = 0;
    double angle = 0;
};

class CQWObjectContour : public CQWObjectPolyline {
    QW_DECLARE_OBJECT(CQWObjectContour)
public:
    CQWObjectContour() = default;
    CQWObjectContour(const CQWObjectContour&) = default;

    void SetLabel(const std::string& label) { m_label = label; }
    const std::string& GetLabel() const { return m_label; }
    void SetLabelVisible(int visible) { m_labelVisible = visible != 0; }
    int GetLabelVisible() const { return m_labelVisible ? 1 : 0; }
    void SetLogFont(const QWLOGFONT& font) { m_font = font; }
    void SetLogFont(const QWLOGFONT* font) { if (font) m_font = *font; }
    const QWLOGFONT& GetLogFont() const { return m_font; }
    // Map units along the drawn line: the first label at the start distance, then one
    // every label distance.
    void SetLabelDistance(double distance) { m_labelDistance = distance; }
    double GetLabelDistance() const { return m_labelDistance; }
    void SetStartDistance(double distance) { m_startDistance = distance; }
    double GetStartDistance() const { return m_startDistance; }

    // Places the labels along the drawn line. A line shorter than the start distance
    // gets one label at half its length; a line without label text gets none.
    void BuildLabel();
    const std::vector<QWCONTOURLABEL>& GetLabels() const { return m_labels; }
    void SetLabels(const std::vector<QWCONTOURLABEL>& labels) { m_labels = labels; }

private:
    std::string m_label;
    bool m_labelVisible = true;
    QWLOGFONT m_font;
    double m_labelDistance = 0;
    double m_startDistance = 0;
    std::vector<QWCONTOURLABEL> m_labels;
};

// A rectangle object: centre, half width A, half height B, rotation (degrees,
// counter-clockwise) and corner rounding. Its nodes are the corners of its outline.
class CQWObjectRect : public CQWObjectLine {
    QW_DECLARE_OBJECT(CQWObjectRect)
public:
    CQWObjectRect() { Rebuild(); }
    CQWObjectRect(const CQWObjectRect&) = default;

    FLOATPOINT GetCenter() const { return m_center; }
    void SetCenter(FLOATPOINT center) { m_center = center; Rebuild(); }
    double GetRadiusA() const { return m_radiusA; }
    void SetRadiusA(double r) { m_radiusA = r; Rebuild(); }
    double GetRadiusB() const { return m_radiusB; }
    void SetRadiusB(double r) { m_radiusB = r; Rebuild(); }
    double GetAngle() const { return m_angle; }
    void SetAngle(double degrees) { m_angle = degrees; Rebuild(); }
    double GetRoundSize() const { return m_roundSize; }
    void SetRoundSize(double size) { m_roundSize = size; Rebuild(); }
    // Axis-parallel bounds of the rectangle as drawn.
    FLOATRECT GetBounds() const { return GetRect(); }

private:
    void Rebuild();
    FLOATPOINT m_center;
    double m_radiusA = 0;
    double m_radiusB = 0;
    double m_angle = 0;
    double m_roundSize = 0;
};
