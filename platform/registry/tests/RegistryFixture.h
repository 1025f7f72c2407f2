/*
 * Gives each registry test an empty temporary folder of its own and a ZANTROP_REGISTRY setting
 * that names it; hive files such as HKCU.reg are written there.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/registry/Registry.h"
#include "platform/testing/TestEnv.h"

// Each test starts with an empty registry folder of its own.
class RegistryFixture : public ::testing::Test {
protected:
    std::filesystem::path HivePath(const char* file = "HKCU.reg") const { return m_folder.Path() / file; }

    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    zn::testing::ScopedTempDir m_folder;
    // Declared after m_folder so that it is built from the folder's path.
    zn::testing::ScopedEnv m_env{"ZANTROP_REGISTRY", m_folder.Path().string()};
};
