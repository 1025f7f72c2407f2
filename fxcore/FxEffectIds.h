#pragma once

// String ids that every effect plug-in's resource script holds; #define so that resource
// scripts and code read the same names.

// The deliverable's title.
#define IDS_EFFECT_TITLE 100
// The name a host lists the effect under.
#define IDS_EFFECT_NAME 200
// The category a host files it in.
#define IDS_EFFECT_CATEGORY 202
