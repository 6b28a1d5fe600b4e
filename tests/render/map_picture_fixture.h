#pragma once
// The state in which the map image and the map view are drawn: the editor
// state reset with zoom 1, and the view shown on the map canvas, mirrored
// (pixel_expectations.h); the images and the tile sheet released after.

#include <gtest/gtest.h>

class MapPictureTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};
