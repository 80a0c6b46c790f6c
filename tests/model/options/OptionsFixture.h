#pragma once
// Every test gets its own work path and a store, contour configuration and options object
// as a freshly started process would have them.
#include <gtest/gtest.h>

#include "model/ContourConfig.h"
#include "model/OptionsFile.h"
#include "model/ScatteredData.h"
#include "platform/config/WorkPath.h"
#include "platform/config/XmlConfig.h"
#include "tests/support/TempFolder.h"

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AfxSetWorkPath(work.Path());
        Restart();
        CScatteredData::m_option = CScatteredDataOption();
    }
    void TearDown() override {
        Restart();
        CScatteredData::m_option = CScatteredDataOption();
        AfxSetWorkPath({});
    }
    // Forget everything held in memory, as a new process would.
    static void Restart() {
        XML::CzelXmlConfigerFactory::GetInstance()->Reset();
        CContourConfig::ResetInstance();
    }
    static std::shared_ptr<XML::CzelXmlConfiger> OptionsDoc() {
        return XML::CzelXmlConfigerFactory::GetInstance()->GetConfigerPtr(GetOptionsFilePath());
    }

    TempFolder work;
};
