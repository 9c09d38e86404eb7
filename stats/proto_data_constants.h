#pragma once
// Keys of the stored statistics totals.

namespace discarena::ProtoDataConstants {

inline constexpr const char* PlayedGames = "played_games";              // 32-bit integer: level starts
inline constexpr const char* TotalAppTime = "total_app_time";           // float: seconds the app ran
inline constexpr const char* TotalPlayedTime = "total_played_time";     // float: seconds in levels
inline constexpr const char* TotalNbObstacles = "total_nb_obstacle";    // 32-bit integer
inline constexpr const char* TotalNbBonus = "total_nb_bonus";           // 32-bit integer
inline constexpr const char* TotalSoftCurrency = "total_soft_currency"; // 32-bit integer: balance

}  // namespace discarena::ProtoDataConstants
