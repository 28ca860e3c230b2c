#pragma once
// What assistive technology reads of an image well: a picture (the graphic role), its
// accessible name, and as its description the accessible description its owner set
// (what it holds), else its tool tip. Installed once, by the first well made.

void NSImageViewInstallAccessibility();
