#pragma once
// The type information of the framework's enumerations and classes that the
// component families publish as properties of their own (PublishedControls.cpp
// makes them once), so that every family names their values alike.
#include "platform/runtime/Published.h"

const TTypeInfo* BiDiModeTypeInfo();     // TBiDiMode: bdLeftToRight, bdRightToLeft, ...
const TTypeInfo* ImeModeTypeInfo();      // TImeMode: imDisable, imClose, imOpen, imDontCare, ...
const TTypeInfo* AlignmentTypeInfo();     // TAlignment: taLeftJustify, taRightJustify, taCenter
const TTypeInfo* EditCharCaseTypeInfo();  // TEditCharCase: ecNormal, ecUpperCase, ecLowerCase
const TTypeInfo* BorderStyleTypeInfo();   // TBorderStyle: bsNone, bsSingle, bsSizeable, ...
const TTypeInfo* PanelBevelTypeInfo();    // TPanelBevel: bvNone, bvLowered, bvRaised, bvSpace
const TTypeInfo* PenStyleTypeInfo();      // TPenStyle: psSolid, psDash, psDot, ...
const TTypeInfo* FontStylesTypeInfo();    // TFontStyles: a set of fsBold, fsItalic, fsUnderline, fsStrikeOut
const TTypeInfo* FontClassInfo();         // the class TFont
const TTypeInfo* StringsClassInfo();      // the class TStrings
const TTypeInfo* BitmapClassInfo();       // the class TBitmap
