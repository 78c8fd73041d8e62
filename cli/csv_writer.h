#pragma once

#include <cstdio>
#include <string>

class Simulation;

// The motion of every body, one row per body per frame, in the order of the simulation's
// entries:
//   time,body,x,y,z,qw,qx,qy,qz,vx,vy,vz,wx,wy,wz
// time in simulated seconds; body = sceneIndex; position of the centre of mass (m), the
// orientation quaternion (body -> world), linear velocity (m/s) and angular velocity (rad/s),
// all in the world frame, from each body's accepted (current) state.
class CsvWriter {
  public:
    // Writes to `out`, which stays open and owned by the caller.
    explicit CsvWriter(std::FILE* out);

    void writeHeader();
    void writeFrame(float time, const Simulation& simulation);
    // Hands everything buffered to the stream and flushes it; false when any write failed.
    bool finish();
    // The system's errno for the first failed write (0 when it gave none).
    int error() const { return error_; }

  private:
    void flushBuffer();

    std::FILE* out_;
    std::string buffer_;
    bool failed_ = false;
    int error_ = 0;
};

inline constexpr const char* CsvHeader = "time,body,x,y,z,qw,qx,qy,qz,vx,vy,vz,wx,wy,wz";
