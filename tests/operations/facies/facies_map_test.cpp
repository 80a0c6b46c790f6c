// The facies map from the remembered settings: what is loaded, the map it draws and what it
// leaves alone when it refuses.
#include "tests/operations/facies/FaciesFixtures.h"

#include "platform/mapdoc/MapProperty.h"

namespace faciestest {
namespace {

using FaciesMap = FaciesWorld;

// Runs the whole path from database to drawn map and checks the fills by area and by probing
// points. GridWells(9) puts the wells about 100 apart, so the five wells at and next to (500, 500)
// are C: at most about 104 from the centre, under the limit of 130. The diagonal neighbours, at
// about 141, stay A or B.
TEST_F(FaciesMap, FillsTileTheBoundaryAndHoldEveryWellInItsFacies) {
    const std::vector<FIELDWELL> field = GridWells(9);
    WriteField(field);
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);

    const std::map<std::string, double> areas = Areas();
    double total = 0;
    for (const auto& [name, area] : areas) total += area;
    // The tolerance works out to 1 square unit in 1,000,000. A gap or an overlap larger than that
    // between fills shifts the sum.
    EXPECT_NEAR(total, 1000.0 * 1000.0, 1e-6 * 1e6);
    // Areas adds up fills of the same name, so this counts distinct facies and not fills; one
    // facies may be drawn in several pieces.
    EXPECT_EQ(areas.size(), 3u);
    EXPECT_GT(areas.at("河道"), 0);
    EXPECT_GT(areas.at("河道边缘"), 0);
    EXPECT_GT(areas.at("C"), 0) << "a code the catalogue does not know keeps its own name";

    // Near every well, inside its own network neighbourhood, lies the fill of its facies.
    for (const FIELDWELL& well : field)
        for (const auto& [dx, dy] : {std::pair{3.0, 2.0}, {-2.5, 3.5}, {-3.0, -2.0}, {2.0, -3.0}}) {
            // The probes lie at most about 4.3 from the well, far less than the 100 between wells,
            // and off the well itself, where triangles meet.
            const std::vector<std::string> at = FillsAt(well.x + dx, well.y + dy);
            // Exactly one name means that the fills neither overlap nor leave a hole at the probe.
            // It must hold before at[0] is read.
            ASSERT_EQ(at.size(), 1u) << well.name;
            EXPECT_EQ(at[0], FillNameOf(well.facies)) << well.name;
        }

    // Styled from the catalogue; unknown codes keep the tracer's fill.
    for (const CQWObjectFill* fill : Fills()) {
        // C has no catalogue entry, so its name is the bare code. A and B appear under their
        // catalogue names and carry the facies fill type.
        if (fill->GetName() == "C") {
            EXPECT_EQ(fill->GetTypeName(), "等值线填充");
        } else {
            EXPECT_EQ(fill->GetTypeName(), "沉积相填充");
        }
    }
    CQWLayer* lines = mapFile.GetActiveMap()->GetLayer("FaciesLine");
    ASSERT_NE(lines, nullptr);
    int visible = 0, twins = 0;
    for (int i = 0; i < lines->GetObjectCount(); ++i) {
        const CQWObject* o = lines->GetObjectG(i);
        if (o->GetTypeName() == FACIES_LINE_TYPE_NAME) {
            ++visible;
            EXPECT_TRUE(o->IsVisible());
        }
        if (o->GetTypeName() == FACIES_TWIN_TYPE_NAME) {
            ++twins;
            EXPECT_FALSE(o->IsVisible());
        }
    }
    EXPECT_GE(visible, 2);
    // Not an equality: a twin may remain in the layer without its visible line, but no visible
    // line may lack a twin.
    EXPECT_GE(twins, visible);
}

// One refused run and then one good run on the same map. The refusal must leave the property
// unwritten, so that the values read afterwards can only come from the second run.
TEST_F(FaciesMap, WritesItsPropertiesOnlyWhenTheMapIsDrawn) {
    WriteField(GridWells(5));
    CScatteredData::m_option.strTraceFaciesDataName = "井位数据.无此列";
    zeltest::ScriptedUi ui;
    // The answer is queued before the run, because TraceFacies raises the message while it is
    // working.
    ui->AnswerMessage(IDOK, "所选的 井位数据.无此列 数据都是空值!");
    EXPECT_EQ(data.TraceFacies(), 0);
    std::string text;
    EXPECT_EQ(mapFile.GetPropertyManager()->GetStringProperty("TraceFaciesLineLayerName", text), 0);

    CScatteredData::m_option.strTraceFaciesDataName = std::string(welldb::WELL_TABLE) + "." + kFacies;
    CScatteredData::m_option.iTraceFaciesAbsence = 1;
    // All wells of the grid have a facies, so the replacement text has no gap to fill here. Its
    // blanks are there to show that the text is stored untrimmed.
    CScatteredData::m_option.strTraceFaciesAbsenceValue = " A ";
    ASSERT_EQ(data.TraceFacies(), 1);
    CQWPropertyManager& p = *mapFile.GetPropertyManager();
    ASSERT_NE(p.GetProperty("TraceFaciesLineLayerName"), nullptr);
    EXPECT_EQ(p.GetProperty("TraceFaciesLineLayerName")->GetStringValue(), "FaciesLine");
    EXPECT_EQ(p.GetProperty("TraceFaciesPolygonLayerName")->GetStringValue(), "FaciesPolygon");
    EXPECT_TRUE(p.GetProperty("ISTraceFaciesUseBoundary")->GetBoolValue());
    EXPECT_FALSE(p.GetProperty("ISTraceFaciesUseFault")->GetBoolValue());
    EXPECT_EQ(p.GetProperty("TraceFaciesAbsence")->GetIntValue(), 1);
    EXPECT_EQ(p.GetProperty("TraceFaciesAbsenceValue")->GetStringValue(), " A ");
}

// A refused run leaves both facies layers as they were.
struct RefusalCase {
    const char* name;
    // Breaks one condition of the run and queues the answer to the message that this refusal
    // should raise, if it raises one.
    std::function<void(FaciesMap&, zeltest::ScriptedUi&)> arrange;
};

// Draws a good map once, then makes each refusal in turn and compares the object counts of both
// output layers with those of the good map.
TEST_F(FaciesMap, RefusalsKeepTheOldMap) {
    // The group 东块 exists, so the case below that asks for 西块 fails on that one name and not
    // because the database has no groups.
    WriteField(GridWells(5), [](CWellDatabaseWriter& w) { w.AddWellToGroup("东块", "W0"); });
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);
    const int lines = Layer("FaciesLine")->GetObjectCount();
    const int polygons = Layer("FaciesPolygon")->GetObjectCount();
    // With an empty layer the comparisons below would hold even if a refused run had cleared it.
    ASSERT_GT(lines, 0);

    const RefusalCase cases[] = {
        {"declined boundary",
         [](FaciesMap& t, zeltest::ScriptedUi& u) {
             t.Layer("Boundary")->DeleteAllObject();
             u->AnswerMessage(IDNO, "没有边界，是否自动创建一个缺省边界？");
         }},
        {"group gone",
         [](FaciesMap& t, zeltest::ScriptedUi& u) {
             t.mapFile.GetPropertyManager()->SetStringProperty("WellGroupName", "西块");
             u->AnswerMessage(IDOK, "所使用井组已经不存在，请重新生成底图！");
         }},
        {"empty column",
         [](FaciesMap&, zeltest::ScriptedUi& u) {
             CScatteredData::m_option.strTraceFaciesDataName = "井位数据.空列";
             u->AnswerMessage(IDOK, "所选的 井位数据.空列 数据都是空值!");
         }},
        {"unknown stratum table", [](FaciesMap&, zeltest::ScriptedUi&) {
             CScatteredData::m_option.strTraceFaciesDataName = "其他数据.沉积相";
         }},
        {"stratum not found", [](FaciesMap&, zeltest::ScriptedUi&) {
             // The column exists in this table, but the data set has been given no stratum and no
             // well has a stratum row, so there is nothing to load.
             CScatteredData::m_option.strTraceFaciesDataName = kGrade2Table + "." + kFacies;
         }},
        {"line layer is the boundary layer",
         [](FaciesMap&, zeltest::ScriptedUi& u) {
             CScatteredData::m_option.strTraceFaciesLineLayer = "Boundary";
             u->AnswerMessage(IDOK, "输出图层\"Boundary\"是输入图层，不能覆盖!");
         }},
        {"polygon layer is the well layer",
         [](FaciesMap&, zeltest::ScriptedUi& u) {
             CScatteredData::m_option.strTraceFaciesPolygonLayer = "Well";
             u->AnswerMessage(IDOK, "输出图层\"Well\"是输入图层，不能覆盖!");
         }},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The options are static and shared by all cases. Without this copy a changed column or
        // layer name would carry over into the next case.
        const CScatteredDataOption before = CScatteredData::m_option;
        // Cloned before arrange, because the first case empties the layer. Object 0 has to exist
        // here, which is why each round ends by restoring the boundary.
        std::unique_ptr<CQWObject> boundary(Layer("Boundary")->GetObjectG(0)->Clone());
        c.arrange(*this, ui);
        EXPECT_EQ(data.TraceFacies(), 0);
        // Layer creates a layer that is missing, so a refused run that removed the layer would
        // show up as a count of 0 and not as a null pointer.
        EXPECT_EQ(Layer("FaciesLine")->GetObjectCount(), lines);
        EXPECT_EQ(Layer("FaciesPolygon")->GetObjectCount(), polygons);
        // Put the world back for the next case.
        CScatteredData::m_option = before;
        mapFile.GetPropertyManager()->SetStringProperty("WellGroupName", "");
        // Only the case that deleted the boundary hands the clone over to the layer. In the others
        // the unique_ptr frees it at the end of the round.
        if (Layer("Boundary")->GetObjectCount() == 0) Layer("Boundary")->AddObject(std::move(boundary));
    }
}

// The group picks 3 of the 25 wells. Rows must be numbered within the group, so W12 is expected in
// row 2 and not in row 12.
TEST_F(FaciesMap, LoadsTheGroupOnlyAndSizesTheDataSetByIt) {
    WriteField(GridWells(5), [](CWellDatabaseWriter& w) {
        for (const char* name : {"W3", "W7", "W12"}) w.AddWellToGroup("东块", name);
    });
    mapFile.GetPropertyManager()->SetStringProperty("WellGroupName", "东块");
    zeltest::ScriptedUi ui;
    data.TraceFacies();
    // Three data points, then the tracer's border points.
    int origin = 0;
    // The loop covers the whole data set, since the border points add to GetDataCount;
    // IsOriginPoint picks out the rows loaded from wells.
    for (int i = 0; i < data.GetDataCount(); ++i) {
        CScatteredPoint p;
        data.GetPoint(i, p);
        if (p.IsOriginPoint()) ++origin;
    }
    EXPECT_EQ(origin, 3);
    // GridWells has no random part, so calling it again gives the same coordinates that were
    // written to the database.
    EXPECT_NEAR(data.GetX(0), GridWells(5)[3].x, 1e-9);
    EXPECT_NEAR(data.GetX(2), GridWells(5)[12].x, 1e-9);
}

// Loading rows by the missing-value modes: (mode, text) → (kind, stored text) per row.
TEST_F(FaciesMap, MissingValuesFollowTheMode) {
    // P1 holds the text "0" and P2 has no cell at all. The two must fare alike in every mode.
    std::vector<FIELDWELL> field = {{"P0", 100, 100, "A"}, {"P1", 900, 100, "0"}, {"P2", 900, 900, ""},
                                    {"P3", 100, 900, "B"}};
    WriteField(field);
    struct Case {
        int mode;
        const char* text;
        std::vector<std::pair<int, std::string>> rows;
    };
    // Mode 1 stores the given text, blanks included, in P1 and P2. Mode 2 keeps them as data
    // points with empty text. Mode 0 keeps their rows, so that P3 stays in row 3, but they are no
    // longer data points.
    const Case cases[] = {
        {1, " 0 ", {{SPK_ORIGIN, "A"}, {SPK_ORIGIN, " 0 "}, {SPK_ORIGIN, " 0 "}, {SPK_ORIGIN, "B"}}},
        {2, "0", {{SPK_ORIGIN, "A"}, {SPK_ORIGIN, ""}, {SPK_ORIGIN, ""}, {SPK_ORIGIN, "B"}}},
        {0, "0", {{SPK_ORIGIN, "A"}, {0, ""}, {0, ""}, {SPK_ORIGIN, "B"}}},
    };
    zeltest::ScriptedUi ui;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        CScatteredData::m_option.iTraceFaciesAbsence = c.mode;
        CScatteredData::m_option.strTraceFaciesAbsenceValue = c.text;
        data.TraceFacies();
        // Only the four well rows are compared; whatever the tracer adds comes after them.
        for (std::size_t r = 0; r < c.rows.size(); ++r) {
            CScatteredPoint p;
            data.GetPoint(static_cast<int>(r), p);
            // The mask leaves other flag bits out of the comparison, so 0 means neither an
            // original nor an appended point.
            EXPECT_EQ(p.kind & (SPK_ORIGIN | SPK_APPENDED), c.rows[r].first) << r;
            EXPECT_EQ(data.GetStringData(static_cast<int>(r), 0), c.rows[r].second) << r;
        }
    }
}

// The name has a dot, just like a table and column pair, yet must be found as one point data set
// and not be split into table "a" and column "b".
TEST_F(FaciesMap, APointDataSetIsTakenByItsWholeName) {
    WriteField(GridWells(3));
    auto* sets = CGeneralDataManager::Instance()->GetPointDataManager();
    auto set = std::make_unique<CPointData>("a.b", POINTDATA_TYPE_TEXT);
    set->AddRecord(200, 200, "A", 0);
    set->AddRecord(800, 200, "B", 0);
    set->AddRecord(800, 800, "B", 0);
    set->AddRecord(200, 800, "A", 0);
    // The manager owns the set from here on and `set` is null, so records have to be added before
    // this call.
    sets->AddPointData(std::move(set));
    CScatteredData::m_option.strTraceFaciesDataName = "a.b";
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);
    EXPECT_EQ(data.GetStringData(1, 0), "B");
    // A lies at x = 200 and B at x = 800, so the boundary runs midway at x = 500 and A gets 500 ×
    // 1000, half of the square.
    EXPECT_NEAR(Areas().at("河道"), 500.0 * 1000, 1e-6 * 1e6);
}

// A stratum table is keyed by stratum as well as by well, so the stratum set on the data set
// decides which rows are read.
TEST_F(FaciesMap, StratumTableUsesTheStratumOfTheDataSet) {
    WriteField(GridWells(3), [](CWellDatabaseWriter& w) {
        // Nine names, W0 to W8, match the 3 × 3 grid. The first five wells get A and the last four
        // B.
        for (int i = 0; i < 9; ++i)
            w.AddStratum(2, "W" + std::to_string(i), "S1", 1000, {{kFacies, CQWVariant::Text(i < 5 ? "A" : "B")}});
    });
    CScatteredData::m_option.strTraceFaciesDataName = kGrade2Table + "." + kFacies;
    // Has to come before TraceFacies. The refusal test asks for the same column without a stratum
    // and is turned down.
    data.SetStratum(2, "S1");
    zeltest::ScriptedUi ui;
    ASSERT_EQ(data.TraceFacies(), 1);
    EXPECT_EQ(data.GetStringData(0, 0), "A");
    EXPECT_EQ(data.GetStringData(8, 0), "B");
}

}  // namespace
}  // namespace faciestest
