#ifndef COMLIB_PRODUCTIONINFORMATIONHELPER_H
#define COMLIB_PRODUCTIONINFORMATIONHELPER_H

#include <QObject>

#include <cstdint>

namespace ComLib {

// Catches the production year and week of one command.
class ProductionInformationHelper : public QObject
{
    Q_OBJECT

public:
    uint8_t getYear() const;
    uint8_t getWeek() const;

public slots:
    void onReceivedProductionInformation(uint8_t year, uint8_t week);

private:
    uint8_t year = 0;
    uint8_t week = 0;
};

}

#endif
