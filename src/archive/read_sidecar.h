// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include "files/atomic_file.h"

namespace quellon {

// What a technician notes about the job a read belongs to; every field may be
// empty.
struct JobDetails {
    QString Customer;
    QString Site;
    QString Technician;
    QString Remarks;  // may hold line breaks

    bool IsEmpty() const {
        return Customer.isEmpty() && Site.isEmpty() && Technician.isEmpty() && Remarks.isEmpty();
    }
    friend bool operator==(const JobDetails&, const JobDetails&) = default;
};

// The instrument a read came from, as its USB adapter names itself; every
// field may be empty (reads from before it was kept, reads through a port of
// no USB adapter).
struct InstrumentDetails {
    QString AdapterSerial;
    QString AdapterDescription;

    bool IsEmpty() const { return AdapterSerial.isEmpty() && AdapterDescription.isEmpty(); }
    friend bool operator==(const InstrumentDetails&, const InstrumentDetails&) = default;
};

// The job details of a data file live beside it, never inside it (its format
// stays as it is): a small UTF-8 JSON file of the same name with the extension
// ".json", an object whose member "job" holds "customer", "site",
// "technician" and "remarks", and whose member "instrument" holds
// "adapter_serial" and "adapter_description". Other members are kept when one
// of them is written.
QString JobDetailsPath(const QString& dataFile);

// The details kept beside a data file; empty fields when there is no such file
// or it holds no readable JSON object (a damaged file loses nothing else).
JobDetails ReadJobDetails(const QString& dataFile);

// Keeps the details beside the data file, written atomically; the file's other
// members stay as they were.
FileWriteResult WriteJobDetails(const QString& dataFile, const JobDetails& job);

// The instrument kept beside a data file; empty fields when there is none.
InstrumentDetails ReadInstrumentDetails(const QString& dataFile);

// Keeps the instrument beside the data file, written atomically; the file's
// other members stay as they were.
FileWriteResult WriteInstrumentDetails(const QString& dataFile,
                                       const InstrumentDetails& instrument);

}  // namespace quellon
