// SPDX-License-Identifier: MIT
#include "gallery.h"

#include "plotcommands.h"
#include "view2d.h"
#include "view3d.h"

#include <Zorvan/expression.h>
#include <ZorvanPlot/functiongraph.h>
#include <ZorvanPlot/plotsdictionarymodel.h>
#include <ZorvanPlot/plotsmodel.h>
#include <ZorvanWidgets/plotsview3des.h>

#include <QDir>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Studio {

namespace {

// Names with their descriptions, as the list shows them.
class GalleryListModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // The description comes from the source's tooltip role and moves into the visible text, which
    // leaves the tooltip free for the formula. An entry named Sine and described as A wave reads
    // "Sine — A wave"; without a description it is the bare name. Other roles pass through
    // unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            const QString name = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            const QString description = QIdentityProxyModel::data(index, Qt::ToolTipRole).toString();
            return description.isEmpty() ? name
                                         : QStringLiteral("%1 \u2014 %2").arg(name, description);
        }
        if (role == Qt::ToolTipRole)
            return QIdentityProxyModel::data(index, Zorvan::PlotsDictionaryModel::FormulaRole);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

GalleryDock::GalleryDock(QWidget* parent)
    : QDockWidget(tr("Gallery"), parent)
{
    setObjectName(QStringLiteral("galleryDock"));
    m_previewModel = new Zorvan::PlotsModel(this);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(4, 4, 4, 4);
    m_list = new QListView(body);
    m_list->setObjectName(QStringLiteral("galleryList"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setUniformItemSizes(true);
    m_description = new QLabel(body);
    m_description->setWordWrap(true);
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_preview = new QStackedWidget(body);
    m_preview->setMinimumHeight(180);
    m_add = new QPushButton(tr("&Add to Session"), body);
    m_add->setObjectName(QStringLiteral("galleryAdd"));
    m_add->setEnabled(false);
    layout->addWidget(m_list, 3);
    layout->addWidget(m_description);
    layout->addWidget(m_preview, 2);
    layout->addWidget(m_add);
    setWidget(body);

    connect(m_add, &QPushButton::clicked, this, &GalleryDock::addSelected);
    connect(m_list, &QListView::doubleClicked, this, &GalleryDock::addSelected);

    // Held as a plain item model, but load() and select() cast it back statically, so nothing else
    // may be stored in m_dictionary.
    auto* dictionary = new Zorvan::PlotsDictionaryModel(this);
    m_dictionary = dictionary;
    auto* listModel = new GalleryListModel(this);
    listModel->setSourceModel(dictionary);
    m_list->setModel(listModel);
    // The list gets its selection model from setModel(), so this connection has to come after it.
    // It carries clicks, arrow keys and the setCurrentIndex() call of selectFirst() to select().
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { select(current); });
}

// QObject deletes children in the order they were added, and the preview model was made before the
// body that holds the views; left to that, the model would go first.
GalleryDock::~GalleryDock()
{
    // The preview views go before the model they show.
    delete m_preview;
}

void GalleryDock::load()
{
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    dictionary->createAllDictionaries();
    // Making the first entry current ends in select(), so a filled gallery starts with its
    // preview, and with Add enabled if that entry can be drawn.
    selectFirst();
}

void GalleryDock::selectFirst()
{
    if (count() > 0)
        m_list->setCurrentIndex(m_list->model()->index(0, 0));
}

int GalleryDock::count() const
{
    return m_dictionary ? m_dictionary->rowCount() : 0;
}

bool GalleryDock::selected(PlotState* plot) const
{
    if (m_current.formula.isEmpty())
        return false;
    *plot = m_current;
    // Blue is for the preview; an invalid colour makes MainWindow::addPlot() take the next one of
    // its palette.
    plot->color = QColor();
    return true;
}

void GalleryDock::addSelected()
{
    PlotState plot;
    if (selected(&plot))
        emit addRequested(plot);
}

// The example goes into the space its entry names, otherwise the plane when it can be drawn
// there, otherwise space; the preview shows it as it will be added.
void GalleryDock::select(const QModelIndex& index)
{
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    // The list's proxy keeps the rows of its source, so the row number is enough to find the
    // entry. An invalid index has row -1, which gives an invalid source and unsets the current
    // row.
    const QModelIndex source = dictionary->index(index.row(), 0);
    dictionary->setCurrentRow(source.isValid() ? index.row() : -1);
    // Emptied before the attempts below: an entry that builds in no space leaves the formula
    // empty, and that is the sign selected(), the Add button and showPreview() go by.
    m_current = PlotState();
    m_previewModel->clear();
    const QString description = source.data(Qt::ToolTipRole).toString();
    const QString text = source.data(Zorvan::PlotsDictionaryModel::FormulaRole).toString();
    // Escaped because the label reads this as HTML, where the < of a condition could start a tag.
    m_description->setText(description.isEmpty()
                               ? QStringLiteral("<tt>%1</tt>").arg(text.toHtmlEscaped())
                               : QStringLiteral("%1<br><tt>%2</tt>").arg(description.toHtmlEscaped(), text.toHtmlEscaped()));
    // Plotted as the function itself, without the name it is declared with.
    const Zorvan::Expression formula(text);
    PlotState plot;
    plot.formula = formula.isDeclaration() ? formula.declarationValue().toString() : formula.toString();
    plot.name = source.data(Qt::DisplayRole).toString();
    plot.color = Qt::blue;
    // A declared space goes in front of the two usual ones: an entry that names space gives 3D,
    // 2D, 3D. The first that builds ends the loop, so here the repeat is reached only after both
    // have failed.
    QList<Zorvan::Dimension> spaces{Zorvan::Space2D, Zorvan::Space3D};
    const QVariant declared = source.data(Zorvan::PlotsDictionaryModel::SpaceRole);
    if (declared.isValid())
        spaces.prepend(Zorvan::Dimension(declared.toInt()));
    for (Zorvan::Dimension space : spaces) {
        plot.space = space;
        QStringList errors;
        if (Zorvan::FunctionGraph* graph = Plots::create(plot, &errors)) {
            m_previewModel->addPlot(graph);
            m_current = plot;
            break;
        }
    }
    m_add->setEnabled(!m_current.formula.isEmpty());
    showPreview();
}

// The preview views are made when first needed, so that start-up pays for neither.
void GalleryDock::showPreview()
{
    if (m_current.formula.isEmpty())
        return;
    // Both views are given the same preview model and stay in the stack once made, so later calls
    // merely switch between them.
    if (m_current.space == Zorvan::Space3D) {
        if (!m_preview3d) {
            auto* view = new Zorvan::PlotsView3DES(m_preview);
            view->setObjectName(QStringLiteral("galleryPreview3d"));
            view->setPlotStyle(Zorvan::LitPlotStyle);
            view->setModel(m_previewModel);
            turnFreely(view);
            m_preview3d = view;
            m_preview->addWidget(view);
        }
        m_preview->setCurrentWidget(m_preview3d);
        return;
    }
    if (!m_preview2d) {
        auto* view = new View2D(m_preview);
        view->setObjectName(QStringLiteral("galleryPreview2d"));
        view->setReadOnly(true);
        view->setModel(m_previewModel);
        m_preview2d = view;
        m_preview->addWidget(view);
    }
    m_preview->setCurrentWidget(m_preview2d);
}

} // namespace Studio
