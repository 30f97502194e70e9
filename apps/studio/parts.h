#ifndef ZORVAN_STUDIO_PARTS_H
#define ZORVAN_STUDIO_PARTS_H

// The pieces of the window that a build may lack; the window shows a note in their place.

#if __has_include(<ZorvanWidgets/plotsview3des.h>)
#include <ZorvanWidgets/plotsview3des.h>
#define STUDIO_HAS_3D 1
#else
#define STUDIO_HAS_3D 0
#endif

#if __has_include(<ZorvanPlot/plotsdictionarymodel.h>)
#include <ZorvanPlot/plotsdictionarymodel.h>
#define STUDIO_HAS_GALLERY 1
#else
#define STUDIO_HAS_GALLERY 0
#endif

#if __has_include(<ZorvanWidgets/expressionedit.h>)
#include <ZorvanWidgets/expressionedit.h>
namespace Studio {
using FormulaEdit = Zorvan::ExpressionEdit;
}
#else
#include <QLineEdit>
namespace Studio {
using FormulaEdit = QLineEdit;
}
#endif

#endif
