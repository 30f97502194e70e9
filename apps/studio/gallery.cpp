#include "gallery.h"

#include "parts.h"
#include "view2d.h"

#include <ZorvanPlot/plotsmodel.h>

#include <QDir>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Studio {

namespace {

enum DictionaryRoles {
    FormulaRole = Qt::UserRole + 1
};

// Names with their descriptions, as the list shows them.
class GalleryListModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole) {
            const QString name = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
            const QString description = QIdentityProxyModel::data(index, Qt::ToolTipRole).toString();
            return description.isEmpty() ? name
                                         : QStringLiteral("%1 \u2014 %2").arg(name, description);
        }
        if (role == Qt::ToolTipRole)
            return QIdentityProxyModel::data(index, FormulaRole);
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

GalleryDock::GalleryDock(QWidget* parent)
    : QDockWidget(tr("Gallery"), parent)
{
    setObjectName(QStringLiteral("galleryDock"));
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

#if STUDIO_HAS_GALLERY
    auto* dictionary = new Zorvan::PlotsDictionaryModel(this);
    m_dictionary = dictionary;
    auto* listModel = new GalleryListModel(this);
    listModel->setSourceModel(dictionary);
    m_list->setModel(listModel);
    connect(m_list->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { select(current); });
#else
    m_description->setText(tr("This build has no gallery."));
#endif
}

void GalleryDock::load()
{
#if STUDIO_HAS_GALLERY
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    dictionary->createAllDictionaries();
    if (dictionary->rowCount() > 0)
        return;
    // Run from the build tree: the source tree's gallery.
    const QDir folder(QStringLiteral(ZORVAN_STUDIO_GALLERY_DIR));
    for (const QString& file : folder.entryList({QStringLiteral("*.plots")}, QDir::Files, QDir::Name))
        dictionary->createDictionary(folder.filePath(file));
#endif
}

int GalleryDock::count() const
{
    return m_dictionary ? m_dictionary->rowCount() : 0;
}

bool GalleryDock::selected(PlotState* plot) const
{
#if STUDIO_HAS_GALLERY
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    const int row = dictionary->currentRow();
    if (row < 0 || row >= dictionary->rowCount())
        return false;
    const Zorvan::Dimension space = dictionary->dimension();
    if (space != Zorvan::Space2D && space != Zorvan::Space3D)
        return false;
    const QModelIndex index = dictionary->index(row, 0);
    plot->formula = index.data(FormulaRole).toString();
    plot->name = index.data(Qt::DisplayRole).toString();
    plot->space = space;
    return true;
#else
    Q_UNUSED(plot)
    return false;
#endif
}

void GalleryDock::addSelected()
{
    PlotState plot;
    if (selected(&plot))
        emit addRequested(plot);
}

void GalleryDock::select(const QModelIndex& index)
{
#if STUDIO_HAS_GALLERY
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    dictionary->setCurrentRow(index.isValid() ? index.row() : -1);
    const QModelIndex source = dictionary->index(index.row(), 0);
    const QString description = source.data(Qt::ToolTipRole).toString();
    const QString formula = source.data(FormulaRole).toString().toHtmlEscaped();
    m_description->setText(description.isEmpty()
                               ? QStringLiteral("<tt>%1</tt>").arg(formula)
                               : QStringLiteral("%1<br><tt>%2</tt>").arg(description.toHtmlEscaped(), formula));
    showPreview();
#else
    Q_UNUSED(index)
#endif
}

// The preview views are made when first needed, so that start-up pays for neither.
void GalleryDock::showPreview()
{
#if STUDIO_HAS_GALLERY
    auto* dictionary = static_cast<Zorvan::PlotsDictionaryModel*>(m_dictionary);
    Zorvan::PlotsModel* model = dictionary->plotModel();
    const Zorvan::Dimension space = dictionary->dimension();
    m_add->setEnabled(space == Zorvan::Space2D || space == Zorvan::Space3D);
    if (space == Zorvan::Space3D) {
#if STUDIO_HAS_3D
        if (!m_preview3d) {
            auto* view = new Zorvan::PlotsView3DES(m_preview);
            view->setObjectName(QStringLiteral("galleryPreview3d"));
            view->setModel(model);
            m_preview3d = view;
            m_preview->addWidget(view);
        }
        m_preview->setCurrentWidget(m_preview3d);
#endif
        return;
    }
    if (!m_preview2d) {
        auto* view = new View2D(m_preview);
        view->setObjectName(QStringLiteral("galleryPreview2d"));
        view->setReadOnly(true);
        view->setModel(model);
        m_preview2d = view;
        m_preview->addWidget(view);
    }
    m_preview->setCurrentWidget(m_preview2d);
#endif
}

} // namespace Studio
