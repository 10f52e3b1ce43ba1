/*
 * Builds a record by moving the passed fields into it.
 */
#include "episodes/PodcastRecord.h"

#include <utility>

PodcastRecord::PodcastRecord(Fields fields)
    : m_fields(std::move(fields))
{
}
