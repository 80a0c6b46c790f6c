/*
 * Gives the step dialog tests a common start and end state and short ways to build and compare
 * steps. SetUp points the work path at the test's own folder, then drops the XML documents and the
 * contour configuration held in memory, so nothing loaded by an earlier test is reused; TearDown
 * drops them again and clears the path. Tests call Restart between two dialogs, so the second has
 * to read what the first one stored.
 */
#pragma once
// A fresh work path and options store per test, with the scripted UI standing in for the user.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/ContourConfig.h"
#include "model/OptionsFile.h"
#include "model/StepValue.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "resources/DialogTemplates.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TempFolder.h"

class StepDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        res::InstallDialogTemplates();
    }
    void TearDown() override {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
        AfxSetWorkPath({});
    }
    // Forget the documents held in memory, as a new process would.
    static void Restart() { XML::CzelXmlConfigerFactory::GetInstance()->Reset(); }

    static CONTOURSTEPVALUE Step(double value, const char* text = "", COLORREF line = 0, COLORREF fill = 0) {
        CONTOURSTEPVALUE s;
        s.dValue = value;
        s.SetText(text);
        // Both colours of the pen, and of the brush below, get the same value.
        s.LogPen.lopnColor = s.LogPen.lopnColor2 = line;
        s.LogBrush.lbColor = s.LogBrush.lbColor2 = fill;
        return s;
    }
    static std::vector<std::string> Texts(const std::vector<CONTOURSTEPVALUE>& steps) {
        std::vector<std::string> out;
        for (const auto& s : steps) out.emplace_back(s.GetText());
        return out;
    }
    static std::vector<double> Values(const std::vector<CONTOURSTEPVALUE>& steps) {
        std::vector<double> out;
        for (const auto& s : steps) out.push_back(s.dValue);
        return out;
    }

    // Declared before ui, so it is constructed first and destroyed last.
    TempFolder work;
    zeltest::ScriptedUi ui;
};
