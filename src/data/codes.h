#pragma once

// Codes the database stores and the modes screens open in, by name. Table states are in
// data/tablestate.h.

// Reservation states (t_YuDingD.F_status).
namespace ReservationState {
enum Code : int {
    Released = 0,  // the board freed the table; written just before the row is archived
    Pending = 1,   // "已预订": every new reservation
    Seated = 2,    // "已入住": the table was opened for it; written just before archiving
    Cancelled = 3, // "已取消": shown and filtered only
    Expired = 4,   // "已过期": shown and filtered only
};
}

// Order states (t_kaiDanD.F_status).
namespace OrderState {
enum Code : int {
    Open = 0,      // "已开单"
    Settled = 1,   // "已结帐"
    Cancelled = 2, // "已取消": shown only
    Merged = 3,    // "已并台": its lines went to another order (餐桌并台); archived unsettled, all
                   // amounts 0, no settlement row
};
}

// How a settled order was paid: t_kaiDanD.F_JZstatus.
namespace OrderPayment {
enum Code : int { PaidNow = 1, FromCard = 2 };
}

// How a settlement was paid: t_jieZ.F_JZflag.
namespace SettlementPayment {
enum Code : int { PaidNow = 0, FromCard = 1 };
}

// Stock bookings (T_goodJHrec.F_OperFlag).
namespace StockBooking {
enum Code : int { Received = 1, Returned = -1 };
}

// Modes of the reservation and table opening editors.
namespace EditorMode {
enum Mode : int {
    New = 0,              // from the list's "新增"
    Edit = 1,             // the list's current row
    NewForBoardTable = 3, // the board's selected free table
    FromReservation = 4,  // the board's selected reserved table, from its reservation
};
}

// Permission codes (Limits.F_code) of the front desk and the card operations.
namespace Permission {
inline constexpr char Reserve[] = "302";        // 餐桌预订
inline constexpr char OpenTable[] = "303";      // 餐桌开单
inline constexpr char AddConsumption[] = "304"; // 增加消费; also 餐桌换台 and 餐桌并台
inline constexpr char Checkout[] = "305";       // 顾客结单
inline constexpr char CardTopUp[] = "511";      // 会员充值
inline constexpr char CardLost[] = "512";       // 会员卡挂失
inline constexpr char CardReplace[] = "513";    // 会员换卡
inline constexpr char CardTransfer[] = "514";   // 会员卡转帐
}
